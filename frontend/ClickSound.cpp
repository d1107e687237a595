#include "frontend/ClickSound.h"

using namespace rm;

RM_COMPONENT(ClickSound) { t.field("clip", &ClickSound::clip); }

// Buttons inside pages that are still hidden count too: they are found with the inactive ones.
void ClickSound::onStart() {
  Ref<AudioSource> source = getComponent<AudioSource>();
  if (!source) throw MissingReference("ClickSound: no AudioSource on " + gameObject().path());
  const std::string name = clip;
  for (Button* button : gameObject().getComponentsInChildren<Button>(true))
    button->onClick.addListener([source, name] {
      if (AudioSource* s = source.get())
        s->services().guarded(s, "ClickSound", [s, &name] { s->playOneShot(name); });
    });
}
