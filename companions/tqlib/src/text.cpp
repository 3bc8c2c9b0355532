#include "tqlib/tqlib.h"

namespace TQLib201 {

SWCharView View(const char16_t* text) {
  return text ? SWCharView(text) : SWCharView();
}

}  // namespace TQLib201
