/*
 * Builds the game's interface from small rounded rectangles, each one a node with a rect transform
 * and an image or a text. Element and Stretched place a node, Fill and Label give it something to
 * draw, and the cards, buttons, badge and panels stack such nodes. Icons and pictures go through
 * Piece, which scales coordinates given as fractions of the icon's size. The order of the calls is
 * part of every drawing: later siblings cover earlier ones, so shadows and edges come first, and
 * holes are patches of background colour painted last. Nothing here remembers what it built, so a
 * second call adds a second set of nodes.
 */
#include "content/game_scene/ui_kit.h"

#include <algorithm>
#include <cmath>

#include "content/game_scene/game_scene_parts.h"
#include "platform/animation/animator.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/panel.h"

namespace content {

using platform::Image;
using platform::RectTransform;
using platform::Rgba;
using platform::Scene;
using platform::SceneNode;
using platform::Text;
using platform::Vec2;

RectTransform* Element(Scene& scene, std::string name, SceneNode* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  RectTransform* rt = platform::CreateUiNode(scene, std::move(name), parent);
  // With both anchors on one point, `sizeDelta` is the element's own size, whatever the size of
  // the parent.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

// Takes no size because the rect follows its parent: for button labels, panels and their dimming
// layer.
RectTransform* Stretched(Scene& scene, std::string name, SceneNode* parent) {
  RectTransform* rt = platform::CreateUiNode(scene, std::move(name), parent);
  rt->Stretch();
  return rt;
}

// Adds a new Image at each call, so call it once per node. `raycast` is off unless asked for,
// which lets presses pass through decoration to what lies below.
Image* Fill(RectTransform* rt, Rgba colour, float cornerRadius, bool raycast) {
  auto* image = rt->Node().AddComponent<Image>();
  image->color = colour;
  // A radius of 0 needs no corners kept in shape, so the plain type is enough; CardBand's square
  // strip takes this path.
  image->type = cornerRadius > 0 ? platform::ImageType::Sliced : platform::ImageType::Simple;
  image->cornerRadius = cornerRadius;
  image->raycastTarget = raycast;
  return image;
}

// The caller chooses the outline, and a width of 0 turns it off. The shadow is fixed: 4 units down
// at a quarter black, whatever the font size.
Text* Label(RectTransform* rt, std::string text, float size, Rgba colour, Rgba outline, float outlineWidth) {
  auto* label = rt->Node().AddComponent<Text>(std::move(text));
  label->fontSize = size;
  label->bold = true;
  label->color = colour;
  label->outline.enabled = outlineWidth > 0;
  label->outline.color = outline;
  label->outline.width = outlineWidth;
  label->shadow.enabled = true;
  label->shadow.color = Rgba(0, 0, 0, 0.25f);
  label->shadow.offset = {0, -4};
  return label;
}

// The shadow is a sibling of the returned card, not its child: moving or hiding the card alone
// leaves the shadow where it was. It is made first so that the card covers all but its lowest 14
// units.
RectTransform* Card(Scene& scene, SceneNode* parent, Vec2 position, Vec2 size, Rgba colour) {
  RectTransform* shadow = Element(scene, "CardShadow", parent, {0.5f, 0.5f}, position + Vec2(0, -14), size);
  Fill(shadow, Rgba(0, 0, 0, 0.2f), 56);
  RectTransform* card = Element(scene, "Card", parent, {0.5f, 0.5f}, position, size);
  // The card takes raycasts, so a press on its empty area stops here instead of reaching what lies
  // behind.
  Fill(card, colour, 56, true);
  return card;
}

// The coloured top of a card: rounded like the card at the top, square where
// it meets the white below (a rounded band over a square strip).
void CardBand(Scene& scene, SceneNode* card, Rgba colour) {
  // Positions are centres: 160 tall at -80 covers the top 160 units of the card. The radius has to
  // match the 56 used in Card, or the corners would not line up.
  Fill(Element(scene, "Band", card, {0.5f, 1}, {0, -80}, {600, 160}), colour, 56);
  // Covers from 80 to 160 below the top, hiding the band's lower rounded corners. The two overlap,
  // so a translucent colour would show a darker stripe.
  Fill(Element(scene, "BandBase", card, {0.5f, 1}, {0, -120}, {600, 80}), colour, 0);
}

// The root holds the Button but draws nothing; Edge and Face are the parts that take raycasts.
// Corners, gloss and text scale with the height: at 100 units the radius is 30 and the font 46.
platform::Button* BigButton(Scene& scene, SceneNode* parent, std::string name, std::string text, Vec2 anchor,
                            Vec2 position, Vec2 size, Rgba face, Rgba edge, Rgba textOutline) {
  RectTransform* root = Element(scene, std::move(name), parent, anchor, position, size);
  // Reaches 12 units below the root's own rect, so layouts must leave that room under a button.
  RectTransform* under = Element(scene, "Edge", &root->Node(), {0.5f, 0.5f}, {0, -BUTTON_EDGE_PX}, size);
  Fill(under, edge, size.y * 0.3f, true);
  RectTransform* top = Element(scene, "Face", &root->Node(), {0.5f, 0.5f}, {0, 0}, size);
  Image* faceImage = Fill(top, face, size.y * 0.3f, true);
  // On a 400 x 100 button this is a 355 x 26 pill lying 7 to 33 units below the top. The width
  // must exceed 0.45 of the height for the strip to have any length.
  RectTransform* gloss = Element(scene, "Gloss", &top->Node(), {0.5f, 1}, {0, -size.y * 0.2f},
                                 {size.x - size.y * 0.45f, size.y * 0.26f});
  Fill(gloss, Rgba(1, 1, 1, 0.28f), size.y * 0.13f);
  // Made after the gloss so that the text lies over it, and under Face so that it belongs to the
  // part that looks raised.
  Label(Stretched(scene, "Label", &top->Node()), std::move(text), size.y * 0.46f, kWhite, textOutline, 5);
  auto* button = root->Node().AddComponent<platform::Button>();
  // The press tint goes to the face alone; the darker edge keeps its colour.
  button->SetTargetGraphic(faceImage);
  button->pressedColor = Rgba(0.85f, 0.85f, 0.85f, 1);
  return button;
}

// A gold star badge: two squares turned an eighth of a turn apart with a
// bright heart. Not a coin: the win card's coins are the counter's.
void StarBadge(Scene& scene, SceneNode* parent, Vec2 position, float size) {
  // A square's diagonal is 1.41 times its side, so 0.7 makes the turned points span about `size`:
  // for 100, a side of 70 and a diagonal of 99.
  const float side = size * 0.7f;
  RectTransform* star = Element(scene, "Star", parent, {0.5f, 0.5f}, position, {side, side});
  Fill(star, Rgba::Hex(0xE8A317), size * 0.08f);
  RectTransform* point = Element(scene, "Points", &star->Node(), {0.5f, 0.5f}, {0, 0}, {side, side});
  point->Node().SetLocalRotation(platform::AngleAxis(45, platform::axis::Forward));
  Fill(point, Rgba::Hex(0xE8A317), size * 0.08f);
  // Both gold squares come after both dark ones, or the turned dark square would cover the face.
  // At size 100 they are 57.4 wide, which leaves a rim of 6.3 on each side.
  RectTransform* face = Element(scene, "Face", &star->Node(), {0.5f, 0.5f}, {0, 0}, {side * 0.82f, side * 0.82f});
  Fill(face, kGold, size * 0.06f);
  RectTransform* facePoints = Element(scene, "FacePoints", &star->Node(), {0.5f, 0.5f}, {0, 0}, {side * 0.82f, side * 0.82f});
  facePoints->Node().SetLocalRotation(platform::AngleAxis(45, platform::axis::Forward));
  Fill(facePoints, kGold, size * 0.06f);
  RectTransform* heart = Element(scene, "Heart", &star->Node(), {0.5f, 0.5f}, {0, 0}, {size * 0.3f, size * 0.3f});
  // The radius is half the side, which makes a disc.
  Fill(heart, Rgba(1, 1, 1, 0.7f), size * 0.15f);
}

// `shaded` decides two things together: the Panel's `fading` flag and whether a dimming layer
// exists. An unshaded panel gets no image of its own, so it blocks no presses by itself.
game::Panel* MakePanel(Scene& scene, SceneNode* parent, std::string_view name, bool shaded) {
  RectTransform* rt = Stretched(scene, std::string(name), parent);
  rt->Node().AddComponent<platform::CanvasGroup>();
  auto* animator = rt->Node().AddComponent<platform::Animator>();
  animator->SetController(PanelFadeController());
  animator->SetUsesUnscaledTime(true);  // panels fade even while the game is paused
  auto* panel = rt->Node().AddComponent<game::Panel>();
  panel->animator = animator;
  panel->fading = shaded;
  panel->hideOnStart = true;
  // Made before the caller adds any content, so the content lies over it and presses that miss the
  // content land here.
  if (shaded) Fill(Stretched(scene, "Dim", &rt->Node()), Rgba(0.1f, 0.05f, 0.2f, 0.45f), 0, true);
  return panel;
}

platform::Button* RoundButton(Scene& scene, SceneNode* parent, std::string name, Vec2 anchor, Vec2 position, float size,
                              Rgba face, Rgba edge) {
  RectTransform* root = Element(scene, std::move(name), parent, anchor, position, {size, size});
  // Drops by 0.6 of the usual edge, 7.2 units. The radius of half the size makes edge and face
  // full circles.
  Fill(Element(scene, "Edge", &root->Node(), {0.5f, 0.5f}, {0, -BUTTON_EDGE_PX * 0.6f}, {size, size}), edge, size * 0.5f,
       true);
  RectTransform* top = Element(scene, "Face", &root->Node(), {0.5f, 0.5f}, {0, 0}, {size, size});
  Image* faceImage = Fill(top, face, size * 0.5f, true);
  // For size 100 the strip is 56 wide and starts 10 units below the top, where the circle is
  // already 60 wide, so it stays inside the face.
  Fill(Element(scene, "Gloss", &top->Node(), {0.5f, 1}, {0, -size * 0.2f}, {size * 0.56f, size * 0.2f}),
       Rgba(1, 1, 1, 0.25f), size * 0.1f);
  auto* button = root->Node().AddComponent<platform::Button>();
  button->SetTargetGraphic(faceImage);
  button->pressedColor = Rgba(0.85f, 0.85f, 0.85f, 1);
  return button;
}

// ---- icons ----

namespace {

// One rounded piece of an icon: centre and size in icon units (1 = the
// icon's size), turned by `degrees`; `roundness` 0.5 makes a pill or a disc.
void Piece(Scene& scene, SceneNode* parent, float s, Vec2 centre, Vec2 size, Rgba colour, float roundness = 0.5f,
           float degrees = 0) {
  RectTransform* rt = Element(scene, "IconPart", parent, {0.5f, 0.5f}, centre * s, size * s);
  // Turns the piece about its own centre, counter-clockwise for positive degrees; the centre
  // itself does not move.
  if (degrees != 0) rt->Node().SetLocalRotation(platform::AngleAxis(degrees, platform::axis::Forward));
  // Measured on the shorter side: a 0.22 x 0.7 bar with roundness 0.35 at size 100 gets a radius
  // of 7.7.
  Image* image = Fill(rt, colour, std::min(size.x, size.y) * s * roundness);
  // An icon must not take the press meant for the button under it.
  image->raycastTarget = false;
}

}  // namespace

// Holes are painted in `bg`, not cut out, so `bg` has to match the real surface behind the icon.
void DrawIcon(Scene& scene, SceneNode* parent, Icon icon, float s, Rgba c, Rgba bg) {
  switch (icon) {
    case Icon::Pause:
      Piece(scene, parent, s, {-0.17f, 0}, {0.22f, 0.7f}, c, 0.35f);
      Piece(scene, parent, s, {0.17f, 0}, {0.22f, 0.7f}, c, 0.35f);
      break;
    case Icon::Gear:
      // Each bar passes through the centre and shows at both ends, so four bars make eight teeth,
      // standing 0.13 out of the disc drawn next.
      for (float a : {0.0f, 45.0f, 90.0f, 135.0f}) Piece(scene, parent, s, {0, 0}, {0.2f, 0.92f}, c, 0.25f, a);
      Piece(scene, parent, s, {0, 0}, {0.66f, 0.66f}, c);
      Piece(scene, parent, s, {0, 0}, {0.28f, 0.28f}, bg);
      break;
    case Icon::MusicNote:  // two beamed notes
      Piece(scene, parent, s, {-0.2f, -0.27f}, {0.32f, 0.26f}, c, 0.5f, 20);
      Piece(scene, parent, s, {0.24f, -0.17f}, {0.32f, 0.26f}, c, 0.5f, 20);
      Piece(scene, parent, s, {-0.07f, 0.06f}, {0.09f, 0.62f}, c, 0.3f);
      Piece(scene, parent, s, {0.37f, 0.15f}, {0.09f, 0.62f}, c, 0.3f);
      // The right note sits 0.44 across and 0.09 higher than the left; 12 degrees is about that
      // slope, so the beam meets both stems.
      Piece(scene, parent, s, {0.15f, 0.37f}, {0.52f, 0.14f}, c, 0.2f, 12);
      break;
    case Icon::Speaker:
      Piece(scene, parent, s, {-0.27f, 0}, {0.22f, 0.3f}, c, 0.2f);
      Piece(scene, parent, s, {-0.1f, 0}, {0.42f, 0.42f}, c, 0.12f, 45);
      // Spans x from -0.41 to -0.31, so it must follow the box and the turned square whose left
      // ends it covers.
      Piece(scene, parent, s, {-0.36f, 0}, {0.1f, 0.6f}, bg, 0);  // squares off the cone's back
      Piece(scene, parent, s, {0.2f, 0}, {0.08f, 0.3f}, c);
      Piece(scene, parent, s, {0.35f, 0}, {0.08f, 0.52f}, c);
      break;
    case Icon::Vibration:  // a phone shaking
      Piece(scene, parent, s, {0, 0}, {0.4f, 0.68f}, c, 0.22f);
      Piece(scene, parent, s, {0, 0.02f}, {0.26f, 0.46f}, bg, 0.12f);
      for (float side : {-1.0f, 1.0f}) {
        Piece(scene, parent, s, {side * 0.32f, 0}, {0.07f, 0.36f}, c);
        Piece(scene, parent, s, {side * 0.43f, 0}, {0.07f, 0.22f}, c);
      }
      break;
    case Icon::Map:  // a pin
      // The turned square's lower corner reaches about -0.37, below the disc's bottom at -0.18,
      // and forms the pin's point.
      Piece(scene, parent, s, {0, -0.12f}, {0.38f, 0.38f}, c, 0.1f, 45);
      Piece(scene, parent, s, {0, 0.1f}, {0.56f, 0.56f}, c);
      Piece(scene, parent, s, {0, 0.1f}, {0.22f, 0.22f}, bg);
      break;
    case Icon::Cross:
      Piece(scene, parent, s, {0, 0}, {0.17f, 0.72f}, c, 0.5f, 45);
      Piece(scene, parent, s, {0, 0}, {0.17f, 0.72f}, c, 0.5f, -45);
      break;
    case Icon::Hand: {  // pointing up, the finger tip at the top centre
      struct Part {
        Vec2 centre, size;
        float roundness, degrees;
      };
      static const Part parts[] = {
          {{0.02f, 0.2f}, {0.2f, 0.56f}, 0.5f, 0},       // the finger
          {{0.16f, -0.08f}, {0.18f, 0.3f}, 0.5f, 0},     // the folded fingers
          {{0.29f, -0.12f}, {0.16f, 0.26f}, 0.5f, 0},
          {{0.12f, -0.24f}, {0.48f, 0.44f}, 0.4f, 0},    // the palm
          {{-0.14f, -0.18f}, {0.16f, 0.34f}, 0.5f, 40},  // the thumb
      };
      // Added to the whole width and height, so half of it, 0.035, shows on each side.
      const float outline = 0.07f;  // icon units of the dark edge round the white
      // All the outlines go down before any fill. Drawing part by part would leave dark lines
      // where the fingers join the palm.
      for (const Part& p : parts)
        Piece(scene, parent, s, p.centre, p.size + Vec2(outline), bg, p.roundness, p.degrees);
      for (const Part& p : parts) Piece(scene, parent, s, p.centre, p.size, c, p.roundness, p.degrees);
      break;
    }
  }
}

namespace {

// The road's five-point star, from rounded pieces only: a disc through the
// five tips, and at each of the five notches between two tips two sharp
// squares of the background laid along the notch's edges. The notch opens
// at 108 degrees, wider than a square's corner, so the two fill it without
// touching the star.
void FivePointStar(Scene& scene, SceneNode* parent, float s, float tipRadius, Rgba colour, Rgba background) {
  constexpr float INNER = 0.381966f;     // inner corners' radius over the tips' (a regular star)
  constexpr float BEYOND_TIP = 0.05f;    // tip radii the cover runs past the tip
  constexpr float COVER_DEPTH = 0.52f;   // tip radii; the notch's arc is 0.5 from its edges
  // A point at `radius` in the direction `degrees`, counted counter-clockwise from the right with
  // y up.
  const auto at = [](float degrees, float radius) {
    const float a = degrees * 0.017453293f;
    return Vec2(std::cos(a), std::sin(a)) * radius;
  };
  Piece(scene, parent, s, {0, 0}, Vec2(2 * tipRadius), colour);
  for (int k = 0; k < 5; ++k) {
    // For k = 0 the notch is at 126, midway between the tips at 90 and 162.
    const float notchDegrees = 126 + 72 * k;  // the tips are at 90 + 72 k
    const Vec2 inner = at(notchDegrees, tipRadius * INNER);
    const Vec2 outward = at(notchDegrees, 1);
    // Half the 72 degrees between tips, so each side leads to one of the notch's two neighbouring
    // tips.
    for (float side : {-36.0f, 36.0f}) {
      const Vec2 edge = at(notchDegrees + side, tipRadius) - inner;
      const float length = std::sqrt(edge.x * edge.x + edge.y * edge.y) + BEYOND_TIP * tipRadius;
      // Divides by the bare edge length, without the extra run past the tip, to get a unit vector.
      // `tipRadius` must be above 0.
      const Vec2 along = edge / std::sqrt(edge.x * edge.x + edge.y * edge.y);
      Vec2 across(-along.y, along.x);
      // Of the two perpendiculars, keeps the one facing out of the notch; the other would lay the
      // cover over the star's arm. For k = 0 and side 36 the edge runs left, the first
      // perpendicular points down and is flipped up.
      if (across.x * outward.x + across.y * outward.y < 0) across = -across;
      const float depth = COVER_DEPTH * tipRadius;
      // Piece wants a centre, so step half the length and half the depth from the inner corner.
      // The covers' far corners reach about 1.3 tip radii from the middle, so the plain background
      // must extend beyond the disc.
      Piece(scene, parent, s, inner + along * (length * 0.5f) + across * (depth * 0.5f), {length, depth}, background, 0,
            std::atan2(along.y, along.x) * 57.29578f);
    }
  }
}

}  // namespace

// Colours are fixed per picture; `background` matters to the star alone.
void DrawPicture(Scene& scene, SceneNode* parent, Picture picture, float s, Rgba background) {
  switch (picture) {
    case Picture::Star:
      FivePointStar(scene, parent, s, 0.46f, Rgba::Hex(0xFFB300), background);
      // Its radius of 0.12 stays within the inner corners, which lie at 0.46 x 0.382, about 0.176.
      Piece(scene, parent, s, {0, 0}, {0.24f, 0.24f}, kGold);  // a bright heart inside the five inner corners
      Piece(scene, parent, s, {-0.12f, 0.14f}, {0.1f, 0.1f}, Rgba(1, 1, 1, 0.8f));
      break;
    case Picture::Food:  // an apple
      Piece(scene, parent, s, {0, 0.3f}, {0.07f, 0.22f}, Rgba::Hex(0x7A4A22));
      Piece(scene, parent, s, {0.15f, 0.36f}, {0.32f, 0.15f}, Rgba::Hex(0x4CBF4C), 0.5f, 30);
      // Two overlapping bodies 0.2 apart leave a dip at the top. They follow the stem so that its
      // foot is hidden.
      Piece(scene, parent, s, {-0.1f, -0.06f}, {0.5f, 0.6f}, Rgba::Hex(0xF0414E));
      Piece(scene, parent, s, {0.1f, -0.06f}, {0.5f, 0.6f}, Rgba::Hex(0xF0414E));
      Piece(scene, parent, s, {-0.17f, 0.06f}, {0.13f, 0.2f}, Rgba(1, 1, 1, 0.7f));
      break;
    case Picture::BadThing:  // a splash of mud
      for (Vec2 c : {Vec2(-0.24f, -0.2f), Vec2(0.26f, -0.18f), Vec2(0.05f, 0.16f)})
        Piece(scene, parent, s, c, {0.36f, 0.36f}, Rgba::Hex(0x7A5232));
      Piece(scene, parent, s, {0, -0.12f}, {0.64f, 0.44f}, Rgba::Hex(0x8B5E3C));
      Piece(scene, parent, s, {-0.1f, -0.06f}, {0.14f, 0.14f}, Rgba::Hex(0x5C3A1E));
      Piece(scene, parent, s, {0.16f, -0.18f}, {0.1f, 0.1f}, Rgba::Hex(0x5C3A1E));
      Piece(scene, parent, s, {0.36f, 0.2f}, {0.1f, 0.1f}, Rgba::Hex(0x7A5232));
      break;
    case Picture::RainCloud:
      // The middle drop hangs 0.06 lower. Comparing with 0 is exact because x comes straight from
      // the listed values.
      for (float x : {-0.2f, 0.0f, 0.2f}) Piece(scene, parent, s, {x, x == 0 ? -0.4f : -0.34f}, {0.08f, 0.2f}, Rgba::Hex(0x4DA3FF));
      Piece(scene, parent, s, {-0.17f, 0.04f}, {0.38f, 0.38f}, Rgba::Hex(0x8E97B5));
      Piece(scene, parent, s, {0.1f, 0.12f}, {0.48f, 0.48f}, Rgba::Hex(0x8E97B5));
      Piece(scene, parent, s, {0.29f, -0.02f}, {0.32f, 0.32f}, Rgba::Hex(0x8E97B5));
      // Its underside at -0.22 is lower than all three puffs, giving the cloud a flat base. The
      // shared opaque colour hides the overlaps.
      Piece(scene, parent, s, {0.02f, -0.08f}, {0.8f, 0.28f}, Rgba::Hex(0x8E97B5));
      Piece(scene, parent, s, {0.04f, 0.2f}, {0.18f, 0.1f}, Rgba(1, 1, 1, 0.4f));
      break;
    case Picture::DoorPair:
      Piece(scene, parent, s, {-0.21f, -0.02f}, {0.36f, 0.66f}, Rgba::Hex(0x2FC67A), 0.3f);
      Piece(scene, parent, s, {0.21f, -0.02f}, {0.36f, 0.66f}, Rgba::Hex(0xF0414E), 0.3f);
      // The knobs sit near the 0.06 gap between the doors, mirrored about the centre.
      Piece(scene, parent, s, {-0.11f, -0.06f}, {0.08f, 0.08f}, kGold);
      Piece(scene, parent, s, {0.11f, -0.06f}, {0.08f, 0.08f}, kGold);
      break;
    case Picture::RoomPair:
      for (float side : {-1.0f, 1.0f}) {
        const Rgba wall = side < 0 ? Rgba::Hex(0xFF8FC0) : Rgba::Hex(0x7FC4FF);
        const Rgba roof = side < 0 ? Rgba::Hex(0xD94C8C) : Rgba::Hex(0x3D7FD1);
        // The roof is a turned square whose lower half the wall, drawn next, covers up to y = 0.
        // Its half diagonal of 0.21 against the wall's half width of 0.18 leaves small eaves.
        Piece(scene, parent, s, {side * 0.22f, 0.06f}, {0.3f, 0.3f}, roof, 0.1f, 45);
        Piece(scene, parent, s, {side * 0.22f, -0.16f}, {0.36f, 0.32f}, wall, 0.12f);
        Piece(scene, parent, s, {side * 0.22f, -0.22f}, {0.1f, 0.2f}, Rgba::Hex(0x5C3A1E), 0.3f);
      }
      break;
  }
}

}  // namespace content
