// The window library's keyboard events as the plain structs of the key
// translation.
#pragma once

#include <SDL.h>

#include "platform/common/key_translation.hpp"

namespace vtx {

KeyModifiers key_modifiers_of(Uint16 sdl_modifiers);
HostKey host_key_of(const SDL_KeyboardEvent& event);

}  // namespace vtx
