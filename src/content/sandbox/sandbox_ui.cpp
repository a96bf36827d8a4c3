/*
 * Creates a tree of UI nodes from parent to child, hangs a graphic on most of them, and stores in
 * `out` the components that are needed later. Element places a node, Rounded gives it a coloured
 * shape and Label gives it text. BuildPanel runs them top to bottom over the screen, then adds the
 * SandboxPanel and hands it the finished button, bar and label. That step comes last because it
 * copies pointers which must already be set.
 */
#include "content/sandbox/sandbox_ui.h"

#include <string>

#include "content/sandbox/sandbox_scene.h"
#include "dev/sandbox_panel.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace content::sandbox {

using platform::Rgba;
using platform::Vec2;

namespace {

// An element hanging from one point of its parent (anchor = pivot), at
// `offset` canvas units from it.
platform::RectTransform* Element(platform::Scene& scene, std::string name, platform::SceneNode* parent, Vec2 anchor,
                                 Vec2 offset, Vec2 size) {
  platform::RectTransform* r = platform::CreateUiNode(scene, std::move(name), parent);
  // With both anchors on one point the element does not stretch with its parent, so `size` is its
  // full size.
  r->SetAnchors(anchor, anchor);
  // The offset runs between matching points: {1, 1} with {-40, -30} puts the top right corner 40
  // left of and 30 below the parent's.
  r->pivot = anchor;
  r->anchoredPosition = offset;
  r->sizeDelta = size;
  return r;
}

// Returns the image so the caller can keep it or adjust it further. The energy bar passes Filled,
// since fillAmount sets how much of it shows.
platform::Image* Rounded(platform::RectTransform* r, Rgba colour, float radius,
                         platform::ImageType type = platform::ImageType::Sliced) {
  auto* image = r->Node().AddComponent<platform::Image>();
  image->color = colour;
  image->type = type;
  image->cornerRadius = radius;
  return image;
}

platform::Text* Label(platform::RectTransform* r, std::string text, float size, bool bold, Rgba colour,
                      platform::TextAnchor align = platform::TextAnchor::MiddleCenter) {
  auto* t = r->Node().AddComponent<platform::Text>(std::move(text));
  t->fontSize = size;
  t->bold = bold;
  t->color = colour;
  t->alignment = align;
  return t;
}

}  // namespace

void BuildPanel(platform::Scene& scene, platform::SceneNode* parent, SandboxScene& out) {
  platform::RectTransform* root = platform::CreateUiNode(scene, "SandboxCanvas", parent);
  out.canvas = root->Node().AddComponent<platform::Canvas>();
  out.canvas->referenceResolution = {720, 1280};
  out.canvas->scaleMode = platform::CanvasScaleMode::FitReference;
  platform::SceneNode* canvas = &root->Node();

  // ---- title ----
  platform::RectTransform* title = Element(scene, "Title", canvas, {0.5f, 1.0f}, {0, -34}, {680, 96});
  out.title = Label(title, "ENGINE SANDBOX", 62, true, Rgba::Hex(0xFFFFFF));
  out.title->outline.enabled = true;
  out.title->outline.color = Rgba::Hex(0x5B3FA8);
  out.title->outline.width = 5;
  out.title->shadow.enabled = true;
  out.title->shadow.color = Rgba(0.2f, 0.1f, 0.4f, 0.35f);
  out.title->shadow.offset = {0, -5};

  // ---- card: count and energy ----
  platform::RectTransform* cardShadow = Element(scene, "CardShadow", canvas, {0.5f, 1.0f}, {0, -146}, {640, 196});
  // Same size as the card but 10 units lower, so a strip of it shows along the card's bottom edge.
  Rounded(cardShadow, Rgba(0.16f, 0.22f, 0.45f, 0.22f), 38);
  platform::RectTransform* card = Element(scene, "Card", canvas, {0.5f, 1.0f}, {0, -136}, {640, 196});
  // Replaces only the alpha of the shared card colour, leaving the card slightly see-through.
  Rounded(card, sandbox_colour::Card, 38)->color.a = 0.94f;

  platform::RectTransform* count = Element(scene, "BurstCount", &card->Node(), {0.0f, 1.0f}, {40, -26}, {360, 64});
  // The starting text comes from BurstLabel too, so its wording is not repeated here.
  out.label = Label(count, game::BurstLabel(0), 44, true, sandbox_colour::Ink, platform::TextAnchor::MiddleLeft);
  platform::RectTransform* caption = Element(scene, "EnergyCaption", &card->Node(), {1.0f, 1.0f}, {-40, -30}, {220, 56});
  Label(caption, "ENERGY", 30, true, Rgba::Hex(0x8A90B0), platform::TextAnchor::MiddleRight);

  // 560 of the card's 640 units leaves 40 on each side, in line with the count and the caption.
  // The radius of 22 is half the height, which makes the ends round.
  platform::RectTransform* track = Element(scene, "BarTrack", &card->Node(), {0.5f, 0.0f}, {0, 36}, {560, 44});
  out.barTrack = Rounded(track, sandbox_colour::BarTrack, 22);
  platform::RectTransform* fill = platform::CreateUiNode(scene, "BarFill", &track->Node());
  // Takes the whole track; the visible length comes from fillAmount, not from the node's size.
  fill->Stretch();
  out.bar = Rounded(fill, sandbox_colour::BarFill, 22, platform::ImageType::Filled);
  out.bar->fillAmount = 0.35f;

  // ---- button ----
  platform::RectTransform* buttonShadow = Element(scene, "ButtonShadow", canvas, {0.5f, 0.0f}, {0, 92}, {420, 124});
  // Sits 12 units below the button, giving it a visible lower edge. The radius is again half the
  // height.
  Rounded(buttonShadow, Rgba::Hex(0x20914B), 62);
  platform::RectTransform* button = Element(scene, "BurstButton", canvas, {0.5f, 0.0f}, {0, 104}, {420, 124});
  Rounded(button, sandbox_colour::Button, 62);
  out.button = button->Node().AddComponent<platform::Button>();
  out.button->pressedColor = Rgba(0.85f, 0.85f, 0.85f, 1);
  platform::RectTransform* text = platform::CreateUiNode(scene, "Label", &button->Node());
  text->Stretch();
  out.buttonLabel = Label(text, "BURST!", 58, true, Rgba::Hex(0xFFFFFF));
  out.buttonLabel->outline.enabled = true;
  out.buttonLabel->outline.color = Rgba::Hex(0x1B7A3F);
  out.buttonLabel->outline.width = 3;

  // ---- behaviour ----
  out.panel = canvas->AddComponent<game::SandboxPanel>();
  out.panel->button = out.button;
  out.panel->bar = out.bar;
  out.panel->label = out.label;
  // Copied once, here: a burst put into `out` afterwards does not reach the panel.
  out.panel->burst = out.burst;
}

}  // namespace content::sandbox
