// Writes images in the kitty graphics protocol: RGB pixels compressed with
// zlib and sent in base64 chunks, the header in the first chunk. The
// first image is transmitted and placed; later frames replace a rectangle
// of it in place (frame editing), so that the picture never blanks
// between frames and only what changed travels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vtx {

// A rectangle of image pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class KittyImage {
 public:
  KittyImage();
  ~KittyImage();
  KittyImage(const KittyImage&) = delete;
  KittyImage& operator=(const KittyImage&) = delete;

  // The image id used for the picture.
  static constexpr int image_id = 1;

  // Makes room for images up to width x height pixels (no allocation per
  // frame afterwards).
  void reserve(int width, int height);

  // Appends what transmits rgb (width x height, 3 bytes a pixel) and
  // places it at the cursor, scaled to columns x rows cells, replacing an
  // earlier image of the same id.
  void transmit(const std::uint8_t* rgb, int width, int height, int columns, int rows,
                std::string& out);
  // Appends what replaces the rectangle of the shown image with rgb
  // (rect.width x rect.height, 3 bytes a pixel).
  void replace(const std::uint8_t* rgb, const PixelRect& rect, std::string& out);
  // What removes the image (at the end).
  static constexpr const char* remove_sequence = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

 private:
  // Appends header and the compressed pixels as chunks.
  void append_chunks(std::string_view header, const std::uint8_t* rgb, std::size_t size,
                     std::string& out);

  // Appends frame edits for part (relative to origin_) of rgb, stride
  // pixels a row, each in one chunk.
  void replace_part(const std::uint8_t* rgb, int stride, const PixelRect& part, std::string& out);

  // Compresses size bytes of data into compressed_; their length, 0 when
  // that failed.
  std::size_t compress(const std::uint8_t* data, std::size_t size);

  // The compressor's state, made once: a compression of its own each
  // frame would allocate it anew.
  struct Compressor;
  std::unique_ptr<Compressor> compressor_;
  std::vector<std::uint8_t> compressed_;
  std::vector<std::uint8_t> packed_;  // a part's rows, one after another
  PixelRect origin_;                  // where the rectangle being replaced lies
};

}  // namespace vtx
