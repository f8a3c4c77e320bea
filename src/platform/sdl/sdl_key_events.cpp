// From the window library's key events to host keys.
#include "platform/sdl/sdl_key_events.hpp"

namespace vtx {

KeyModifiers key_modifiers_of(Uint16 sdl_modifiers) {
  KeyModifiers m;
  m.shift = (sdl_modifiers & KMOD_SHIFT) != 0;
  m.ctrl = (sdl_modifiers & KMOD_CTRL) != 0;
  m.left_alt = (sdl_modifiers & KMOD_LALT) != 0;
  // Some layouts report AltGr as the mode-switch modifier.
  m.right_alt = (sdl_modifiers & (KMOD_RALT | KMOD_MODE)) != 0;
  m.num_lock = (sdl_modifiers & KMOD_NUM) != 0;
  return m;
}

HostKey host_key_of(const SDL_KeyboardEvent& event) {
  HostKey key;
  key.usage = static_cast<std::uint16_t>(event.keysym.scancode);
  // Key codes with the scancode mask name keys that print no character.
  const SDL_Keycode sym = event.keysym.sym;
  key.symbol = (sym & SDLK_SCANCODE_MASK) == 0 && sym > 0 ? static_cast<char32_t>(sym) : 0;
  key.modifiers = key_modifiers_of(event.keysym.mod);
  return key;
}

}  // namespace vtx
