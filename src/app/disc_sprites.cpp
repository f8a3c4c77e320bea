// The tile patterns and the four disc sprites made once at start-up: each
// disc is drawn in the top-left corner, filled with its tile, captured into
// its array and removed again by placing the image over itself.
#include "app/disc_sprites.hpp"

#include <cstddef>
#include <cstdint>

#include "gfx/block.hpp"
#include "gfx/circle.hpp"
#include "gfx/paint_tiled.hpp"

namespace vtx {

namespace {

constexpr std::uint8_t tile0_bytes[] = {195, 129, 60, 126, 102, 66, 90,  94,
                                        94,  90,  66, 102, 126, 60, 129, 195};
constexpr std::uint8_t tile1_bytes[] = {69,  82, 169, 138, 83, 164, 107, 144,
                                        237, 49, 204, 51,  74, 176, 109, 170};

// Each image array holds the 988-byte image of the 41 x 41 corner square.
constexpr std::size_t block_elements = 651;

TextString tile_from_bytes(const std::uint8_t (&bytes)[16]) {
  TextString tile;
  for (const std::uint8_t byte : bytes) tile.append_byte(byte);
  return tile;
}

}  // namespace

void build_tile_patterns(AnimationState& state) {
  state.tiles[0] = tile_from_bytes(tile0_bytes);
  state.tiles[1] = tile_from_bytes(tile1_bytes);
  state.tiles[2] = state.tiles[0];
  state.tiles[2].append(state.tiles[1]);
  state.tiles[3] = state.tiles[2];
  state.tiles[3].append(state.tiles[0]);
  for (IntegerArray& block : state.blocks) block.assign(block_elements, 0);
}

void draw_disc_sprites(GraphicsScreen& screen, AnimationState& state) {
  for (std::size_t k = 0; k < state.tiles.size(); ++k) {
    const auto colour = static_cast<std::int16_t>(9 + k);
    screen.state.set_first_point(20, 20);
    draw_circle(screen, 20.0f, colour);
    screen.state.set_first_point(20, 20);
    paint_tiled(screen, state.tiles[k], colour, nullptr);
    screen.state.set_first_point(0, 0);
    screen.state.set_second_point(40, 40);
    get_block(screen, state.blocks[k], 0);
    screen.state.set_first_point(0, 0);
    put_block(screen, state.blocks[k], 0, PutAction::ExclusiveOr);
  }
}

}  // namespace vtx
