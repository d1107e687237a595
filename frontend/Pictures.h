// Pictures chosen by a stored index (avatar, flag, character, gender): exactly one of a row is on.
#pragma once

#include <string>

#include "platform/Game.h"

namespace frontend {

// The entry for a stored index, or the first one when the stored value is outside the row (a save
// from a build with more pictures); `warned` keeps that to one log line per row.
template <class T>
T& pictureFor(rm::Component& from, rm::Array<T>& row, int index, const char* key, bool& warned) {
  if (index >= 0 && index < row.length()) return row[index];
  if (!warned) {
    warned = true;
    from.log().warning("profile: the stored \"" + std::string(key) + "\" " + std::to_string(index) +
                       " has no picture (there are " + std::to_string(row.length()) + "); showing the first");
  }
  return row[0];
}

inline void enableAll(rm::Array<rm::Ref<rm::Image>>& row, bool enabled) {
  for (auto& image : row) image->setEnabled(enabled);
}
// Turns `chosen` on and the rest of its row off, leaving each picture alone when it already shows
// as it should (each switch is a change every engine system hears about).
inline void showOnly(rm::Array<rm::Ref<rm::Image>>& row, const rm::Ref<rm::Image>& chosen) {
  for (auto& image : row) image->setEnabled(image.get() == chosen.get());
}
inline void activateAll(rm::Array<rm::Ref<rm::GameObject>>& row, bool active) {
  for (auto& object : row) object->setActive(active);
}

}  // namespace frontend
