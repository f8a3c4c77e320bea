// The kitty graphics protocol writer.
#include "platform/terminal/kitty_image.hpp"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace vtx {

namespace {

// The protocol takes payloads of at most 4096 base64 bytes a chunk.
constexpr std::size_t chunk_bytes = 4096;
// 4096 base64 characters carry 4096 / 4 * 3 = 3072 bytes. As that is a multiple of 3, a full chunk
// encodes without padding, and '=' can appear only in the last chunk.
constexpr std::size_t chunk_input = chunk_bytes / 4 * 3;

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void append_base64(const std::uint8_t* data, std::size_t size, std::string& out) {
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t word = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) |
                               std::uint32_t{data[i + 2]};
    // The word holds 24 bits, so its top six need no mask: word >> 18 is at most 63.
    out += base64_digits[word >> 18];
    out += base64_digits[(word >> 12) & 63];
    out += base64_digits[(word >> 6) & 63];
    out += base64_digits[word & 63];
  }
  // One byte left over gives two digits and "==", two bytes give three digits and "=". The missing
  // bytes count as zero bits.
  if (i < size) {
    std::uint32_t word = std::uint32_t{data[i]} << 16;
    if (i + 1 < size) word |= std::uint32_t{data[i + 1]} << 8;
    out += base64_digits[word >> 18];
    out += base64_digits[(word >> 12) & 63];
    out += i + 1 < size ? base64_digits[(word >> 6) & 63] : '=';
    out += '=';
  }
}

// A chunk's header, built without allocating.
class HeaderText {
 public:
  explicit HeaderText(std::string_view start) : length_(start.copy(text_, sizeof text_)) {}
  // Appends value, then after. Text that doesn't fit is cut off silently, so text_ must hold the
  // longest header: the frame edit's, with 27 characters of start, four ints of up to 11 and 14
  // between and after them, takes at most 85 of the 96 bytes.
  void number(int value, std::string_view after) {
    length_ = static_cast<std::size_t>(
        std::to_chars(text_ + length_, text_ + sizeof text_, value).ptr - text_);
    length_ += after.copy(text_ + length_, sizeof text_ - length_);
  }
  // The view points into this object and must not outlive it.
  std::string_view text() const { return {text_, length_}; }

 private:
  char text_[96];
  std::size_t length_ = 0;
};

}  // namespace

// Owns the zlib state. It can't be copied, since zlib's internal state refers back to its z_stream
// and two owners would free it twice.
struct KittyImage::Compressor {
  z_stream stream{};
  bool ready;
  Compressor() : ready(deflateInit(&stream, Z_BEST_SPEED) == Z_OK) {}
  ~Compressor() {
    if (ready) deflateEnd(&stream);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
};

KittyImage::KittyImage() : compressor_(std::make_unique<Compressor>()) {}
// Defined here, where Compressor is complete, because the unique_ptr needs the full type to delete
// it.
KittyImage::~KittyImage() = default;

std::size_t KittyImage::compress(const std::uint8_t* data, std::size_t size) {
  z_stream& stream = compressor_->stream;
  // The reset keeps zlib's memory but begins a new stream, so each result can be decompressed
  // without the ones before it.
  if (!compressor_->ready || deflateReset(&stream) != Z_OK) return 0;
  const uLong bound = deflateBound(&stream, size);
  // With at least deflateBound bytes of room, a single Z_FINISH call can complete the stream. The
  // buffer only grows here, and each call overwrites the previous result.
  if (compressed_.size() < bound) compressed_.resize(bound);
  // zlib reads through a pointer to non-const bytes but does not write them.
  stream.next_in = const_cast<Bytef*>(data);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = compressed_.data();
  stream.avail_out = static_cast<uInt>(compressed_.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) return 0;
  return compressed_.size() - stream.avail_out;
}

void KittyImage::reserve(int width, int height) {
  // Widened before multiplying, so the product isn't computed in int. Sizes below 1 count as 1.
  const auto raw =
      static_cast<uLong>(std::max(width, 1)) * static_cast<uLong>(std::max(height, 1)) * 3;
  compressed_.resize(compressBound(raw));
  packed_.resize(raw);
}

void KittyImage::append_chunks(std::string_view header, const std::uint8_t* rgb, std::size_t size,
                               std::string& out) {
  const std::size_t length = compress(rgb, size);
  // A failed compression appends nothing, not even a header.
  if (length == 0) return;
  const std::uint8_t* data = compressed_.data();
  std::size_t left = length;
  bool first = true;
  do {
    const std::size_t take = std::min(left, chunk_input);
    // A length of 7000 goes as 3072, 3072 and 856 bytes, marked m=1, m=1, m=0. An exact multiple
    // such as 6144 ends with a full chunk marked m=0, not with an empty one.
    const bool last = take == left;
    out += "\x1b_G";
    if (first) {
      out += header;
      out += ',';
    }
    out += last ? "m=0;" : "m=1;";
    append_base64(data, take, out);
    out += "\x1b\\";
    data += take;
    left -= take;
    first = false;
  } while (left > 0);
}

void KittyImage::transmit(const std::uint8_t* rgb, int width, int height, int columns, int rows,
                          std::string& out) {
  // a=T: transmit and place; q=2: no answers; C=1: the cursor stays; c
  // and r: the cells the image is scaled to.
  HeaderText header("a=T,i=1,p=1,q=2,C=1,f=24,o=z,s=");
  header.number(width, ",v=");
  header.number(height, ",c=");
  header.number(columns, ",r=");
  header.number(rows, "");
  append_chunks(header.text(), rgb,
                static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, out);
}

void KittyImage::replace(const std::uint8_t* rgb, const PixelRect& rect, std::string& out) {
  // rgb holds only the rectangle's pixels, so parts are counted from its corner, and origin_ leads
  // back to image coordinates when the header is written.
  origin_ = rect;
  replace_part(rgb, rect.width, PixelRect{0, 0, rect.width, rect.height}, out);
}

void KittyImage::replace_part(const std::uint8_t* rgb, int stride, const PixelRect& part,
                              std::string& out) {
  // The terminal mistakes a frame edit sent in several chunks: each edit
  // goes in one chunk, the rectangle split in halves until it fits.
  const auto width = static_cast<std::size_t>(part.width);
  std::size_t size = width * static_cast<std::size_t>(part.height) * 3;
  // Never shrinks here. The halves below overwrite this buffer, which is harmless because each
  // half copies its rows from rgb again.
  packed_.resize(std::max(packed_.size(), size));
  for (int y = 0; y < part.height; ++y) {
    std::memcpy(packed_.data() + static_cast<std::size_t>(y) * width * 3,
                rgb + (static_cast<std::size_t>(part.y + y) * static_cast<std::size_t>(stride) +
                       static_cast<std::size_t>(part.x)) *
                          3,
                width * 3);
  }
  const std::size_t length = compress(packed_.data(), size);
  if (length == 0) return;
  // The size that counts is the compressed one, so it is known only after trying. A single pixel
  // can't be split and ends the recursion.
  if (length > chunk_input && (part.height > 1 || part.width > 1)) {
    PixelRect first = part;
    PixelRect second = part;
    if (part.height > 1) {
      // The second half takes what the first leaves, so odd sizes lose no row: a height of 21 at
      // image row 40 becomes 10 rows sent at y=40 and 11 at y=50.
      first.height = part.height / 2;
      second.y += first.height;
      second.height -= first.height;
    } else {
      first.width = part.width / 2;
      second.x += first.width;
      second.width -= first.width;
    }
    replace_part(rgb, stride, first, out);
    replace_part(rgb, stride, second, out);
    return;
  }
  // a=f with r=1: new pixels for a rectangle of the image's first (only)
  // frame, which the terminal shows at once.
  HeaderText header("a=f,r=1,i=1,q=2,f=24,o=z,x=");
  header.number(origin_.x + part.x, ",y=");
  header.number(origin_.y + part.y, ",s=");
  header.number(part.width, ",v=");
  header.number(part.height, ",m=0;");
  out += "\x1b_G";
  out += header.text();
  append_base64(compressed_.data(), length, out);
  out += "\x1b\\";
}

}  // namespace vtx
