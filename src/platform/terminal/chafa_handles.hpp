// Owning handles for the chafa library's reference-counted objects.
#pragma once

#include <chafa.h>

#include <memory>

namespace vtx {

// One deleter type serves several handles: the pointer type picks the overload, and unique_ptr
// skips the call for null. A chafa handle gives up one reference, so it must own one.
struct ChafaUnref {
  void operator()(ChafaCanvasConfig* p) const { chafa_canvas_config_unref(p); }
  void operator()(ChafaCanvas* p) const { chafa_canvas_unref(p); }
  void operator()(ChafaSymbolMap* p) const { chafa_symbol_map_unref(p); }
  void operator()(ChafaTermInfo* p) const { chafa_term_info_unref(p); }
  // TRUE frees the characters too, so pointers into them end with the handle.
  void operator()(GString* p) const { g_string_free(p, TRUE); }
};

using ChafaConfigHandle = std::unique_ptr<ChafaCanvasConfig, ChafaUnref>;
using ChafaCanvasHandle = std::unique_ptr<ChafaCanvas, ChafaUnref>;
using ChafaSymbolMapHandle = std::unique_ptr<ChafaSymbolMap, ChafaUnref>;
using ChafaTermInfoHandle = std::unique_ptr<ChafaTermInfo, ChafaUnref>;
using GStringHandle = std::unique_ptr<GString, ChafaUnref>;

}  // namespace vtx
