#include "frontend/AutoTypeText.h"

using namespace rm;

RM_COMPONENT(AutoTypeText) {
  t.field("letterPause", &AutoTypeText::letterPause);
  t.field("sound", &AutoTypeText::sound);
  t.field("word", &AutoTypeText::word);
}

static Text& textOf(const Behaviour& b) {
  Text* text = b.getComponent<Text>();
  if (!text) throw MissingReference("AutoTypeText: no Text on " + b.gameObject().path());
  return *text;
}

void AutoTypeText::onEnable() {
  Text& text = textOf(*this);
  word = text.text;
  text.text.clear();
  startSequence(TypeText());
}

// Switching the object off also ends the sequence.
void AutoTypeText::onDisable() { textOf(*this).text.clear(); }

// Characters are whole UTF-8 sequences, so a name with accents never shows half a letter.
Sequence AutoTypeText::TypeText() {
  for (size_t i = 0; i < word.size();) {
    size_t n = 1;
    while (i + n < word.size() && (static_cast<unsigned char>(word[i + n]) & 0xC0) == 0x80) ++n;
    textOf(*this).text += word.substr(i, n);
    i += n;
    if (store().getInt("Music", 0) == 0 && !sound.empty())
      if (AudioSource* source = getComponent<AudioSource>()) source->playOneShot(sound);
    co_await waitSeconds(letterPause);
  }
}
