// The looks' geometry. Every part is a primitive placed in the space of the
// joint it hangs on (rest frame aligned with the body: x right, y up, z
// forward; the figure's left is -x). Stylised proportions: a big round head
// with large eyes, slim limbs, clear outfit silhouettes.
#include "content/figures/figure_outfit.h"

#include <cmath>
#include <string>

#include "content/figures/figure_clips.h"
#include "content/figures/figure_meshes.h"
#include "content/figures/figure_skeleton.h"
#include "platform/render/material.h"
#include "platform/render/mesh_gen.h"
#include "platform/render/shared_cache.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"

namespace content::outfit {

using figure_mesh::PartMesh;
using figure_mesh::TRS;
using platform::Quat;
using platform::SceneNode;
using platform::Vec2;
using platform::Vec3;
using J = Joint;
using Palette = std::vector<std::shared_ptr<platform::Material>>;
using platform::Rgba;

namespace {

constexpr float kPi = 3.14159265f;

// Takes degrees, like the other angle helpers here: Suit stands a shoe on end with Rot(90, 0, 0).
// Where two are multiplied, the right-hand one acts on the part first.
Quat Rot(float x, float y, float z) { return platform::Euler(Vec3(x, y, z)); }

// Unit direction from the head centre: yaw towards the figure's right (+x),
// pitch up; (0, 0) looks straight ahead.
Vec3 Dir(float yawDeg, float pitchDeg) {
  // Here `y` is the yaw in radians, not a height. The result has length 1 for any input: yaw 90,
  // pitch 0 gives (1, 0, 0), yaw 180 gives the back of the head (0, 0, -1), and at pitch 90 the
  // yaw no longer matters.
  const float y = glm::radians(yawDeg), p = glm::radians(pitchDeg);
  return {std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
}

// The ball that face, hair and tiara are placed against. MakeRecipe sets c to (0, r, 0), so the
// ball rests on the Head joint. Uniform and Suit work out the same centre again for hat and crown,
// so a change there must be made in all three.
struct HeadFrame {
  Vec3 c;   // centre, Head joint space
  float r;  // radius
};

// A flattened blob lying on the head: radii are (across, up, depth) in the
// surface's frame; `lift` moves it out of (+) or into (-) the surface.
void OnHead(PartMesh& m, int slot, const HeadFrame& h, float yaw, float pitch, Vec3 radii, float lift,
            float roll = 0) {
  // The blob's centre goes h.r + lift out along d, and its depth radius runs along d. An eye with
  // lift -0.035R and depth 0.07R therefore ends 1.035R from the centre. The roll stands on the
  // right of the product, so it spins the blob about its own depth axis before the blob is turned
  // towards d.
  const Vec3 d = Dir(yaw, pitch);
  const Quat q = platform::LookRotation(d, Vec3(0, 1, 0)) * platform::AngleAxis(roll, Vec3(0, 0, 1));
  m.Sphere(slot, h.c + d * (h.r + lift), radii, q);
}

// Decides two things: the lash flicks in Face and the slimmer profiles and depth in Torso. An
// outfit kind not listed here gets the broader torso and no lashes, so a new kind needs a decision
// at this point.
bool IsFeminine(OutfitKind k) {
  return k == OutfitKind::Rags || k == OutfitKind::Tracksuit || k == OutfitKind::Dress ||
         k == OutfitKind::BallGown || k == OutfitKind::Gown;
}

// Deterministic scatter for tufts and sparkles (same look, same figure).
float Hash(int i, int salt) {
  // The unsigned products wrap round, which is well defined, so the same i and salt give the same
  // value on each run. The result lies in 0 to 1 with both ends possible. Different salts give one
  // item unrelated values: the gown's sparkles take height, angle and size from salts 11, 17 and
  // 5.
  uint32_t x = static_cast<uint32_t>(i) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<float>(x & 0xFFFF) / 65535.0f;
}

// A node of its own under a joint (a shoe that is swapped in a scene).
struct Extra {
  J joint = J::Hips;
  std::string name;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  bool active = true;
  // Baked as a mesh apart from the joint's own, and not moved by BakeHeldJoints, so the node can
  // be shown or hidden by itself.
  PartMesh mesh;
};

// The workbench for one look: the outfit functions add primitives to the joints' meshes in any
// order, and MakeRecipe bakes the result at the end. Parts hung on a joint are given in that
// joint's space, those in `hair` relative to hairPivot.
struct Parts {
  std::array<PartMesh, JOINT_COUNT> at;
  PartMesh hair;  // on the Head/Hair pivot
  // In Head joint space. It is set by the Ponytail and Updo styles; the others leave it at zero
  // along with an empty `hair`.
  Vec3 hairPivot{0};
  std::vector<Extra> extras;
  // Kept after construction because extras are made later and need the same redirects as the
  // joints.
  std::vector<std::pair<Slot, platform::Rgba>> tints;
  PartMesh& operator[](J j) { return at[static_cast<int>(j)]; }

  Parts(const FigureLook& look, bool ownMaterials) {
    // A redirect affects parts added after it, so the tints must be set up here, before any
    // geometry. From then on a call that names kGold, say, may really fill kDetail with gold
    // vertex colours, and several small slots end up as one submesh.
    for (Slot s : PaintedSlots(look, ownMaterials)) tints.emplace_back(s, SlotColour(look, s));
    for (PartMesh& m : at) Tint(m);
    Tint(hair);
  }
  void Tint(PartMesh& m) const {
    for (const auto& [slot, colour] : tints) m.Redirect(slot, kDetail, colour);
  }
  // The reference returned points into the `extras` vector, and the next AddExtra may move its
  // elements. Finish filling one extra before asking for another, as MakeRecipe does with the two
  // right shoes of the Dress.
  Extra& AddExtra(J joint, std::string name) {
    Extra e;
    e.joint = joint;
    e.name = std::move(name);
    extras.push_back(std::move(e));
    Tint(extras.back().mesh);
    return extras.back();
  }
};

// ---- head ----

void Face(Parts& p, const FigureLook& look, const HeadFrame& h) {
  PartMesh& m = p[J::Head];
  // Sizes and lifts in Face are fractions of R, so the features grow and shrink with headScale and
  // keep their places.
  const float R = h.r;
  const bool girl = IsFeminine(look.outfit);
  // The skin ball is a little flatter than the sphere OnHead measures from: 0.95R deep against R.
  // That is why most lifts below are negative. The nose, centred at 0.985R with a depth of 0.07R,
  // starts at 0.915R, inside the skin, and so shows no gap.
  m.FineSphere(kSkin, h.c, Vec3(R, R * 0.97f, R * 0.95f));
  // The ears, half sunk in the head: centred 0.96R to the side with a radius of 0.13R, they stand
  // out to 1.09R.
  for (float s : {-1.0f, 1.0f}) m.Sphere(kSkin, h.c + Vec3(s * 0.96f * R, -0.08f * R, -0.02f * R), Vec3(0.13f, 0.2f, 0.11f) * R);
  OnHead(m, kSkin, h, 0, -14, Vec3(0.075f, 0.06f, 0.07f) * R, -0.015f * R);  // nose

  const bool sad = look.outfit == OutfitKind::Rags;
  const float eyeYaw = 24;
  for (float s : {-1.0f, 1.0f}) {
    const float yaw = s * eyeYaw;
    OnHead(m, kEyes, h, yaw, -5, Vec3(0.15f, 0.215f, 0.07f) * R, -0.035f * R);
    // The yaw offsets of both glints are not multiplied by s, so they shift the same way on both
    // eyes, as a reflection of one light would. Mirroring them would make the eyes look lit from
    // two sides. The lift puts the glint's front at 1.05R, beyond the eye's 1.035R.
    OnHead(m, kWhite, h, yaw + 5, 3, Vec3(0.05f, 0.056f, 0.03f) * R, 0.02f * R);    // glint
    OnHead(m, kWhite, h, yaw - 4, -12, Vec3(0.024f, 0.024f, 0.02f) * R, 0.018f * R);  // small glint
    OnHead(m, kDark, h, yaw, 9, Vec3(0.16f, 0.026f, 0.04f) * R, -0.008f * R, s * -6);  // upper lid line
    // The offset and the roll both carry s, so the flick sits 12 degrees further out than the
    // eye's centre on either side, at yaw 36 and -36, and the two are mirror images.
    if (girl) OnHead(m, kDark, h, yaw + s * 12, 7, Vec3(0.05f, 0.022f, 0.035f) * R, -0.005f * R, s * -35);  // lash flick
    // Brows: tilted up at the inner end when she is sad.
    OnHead(m, kHair, h, s * 22, 22, Vec3(0.11f, 0.026f, 0.03f) * R, -0.005f * R, s * (sad ? 14.0f : -6.0f));
    OnHead(m, kBlush, h, s * 42, -22, Vec3(0.11f, 0.065f, 0.03f) * R, -0.012f * R);
  }
  // Mouth: a smile, or a small worried one when sad.
  {
    const Vec3 d = Dir(0, -31);
    const Quat q = platform::LookRotation(d, Vec3(0, 1, 0));
    if (sad) {
      m.Sphere(kLips, h.c + d * (R - 0.01f * R), Vec3(0.07f, 0.03f, 0.03f) * R, q);
    } else {
      // The arc is built facing +z, and q turns that face towards d, down and forward at pitch
      // -31. It is made to measure from R rather than scaled afterwards.
      const platform::Mesh smile = figure_mesh::Arc(0.1f * R, 0.035f * R, 120, 0.03f * R);
      m.Add(kLips, smile, TRS(h.c + d * (R - 0.004f * R) + Vec3(0, -0.03f * R, 0), q));
    }
  }
  if (look.smudges) {
    OnHead(m, kSmudge, h, 47, -12, Vec3(0.075f, 0.05f, 0.02f) * R, -0.008f * R, 20);
    OnHead(m, kSmudge, h, -38, -30, Vec3(0.05f, 0.035f, 0.02f) * R, -0.008f * R, -10);
    OnHead(m, kSmudge, h, 6, -14, Vec3(0.03f, 0.025f, 0.02f) * R, 0.045f * R);
  }
  if (look.beard) m.Sphere(kHair, h.c + Vec3(0, -0.72f * R, 0.5f * R), Vec3(0.35f, 0.22f, 0.22f) * R);
}

// A hair shell that covers the crown and back of the head but leaves the
// face: a sphere a little larger than the head, moved up and back.
void Cap(PartMesh& m, const HeadFrame& h, Vec3 offset, float scale, Vec3 stretch = Vec3(1.02f, 1, 1.03f)) {
  // `offset` and `scale` are in head radii, not in scene units. For the Messy style, offset (0,
  // 0.12, -0.2) and scale 1.13 put the top at 0.12R + 1.13R = 1.25R, where the skull ends at
  // 0.97R. The back reaches 0.2R + 1.13 * 1.03R, about 1.36R.
  m.FineSphere(kHair, h.c + offset * h.r, stretch * (scale * h.r));
}

// A fringe of soft locks falling over the forehead.
void Tuft(PartMesh& m, const HeadFrame& h, float yaw, float pitch, float length, float radius, Vec3 bend = Vec3(0));
void Bangs(PartMesh& m, const HeadFrame& h, int count, float spread, float pitch) {
  for (int i = 0; i < count; ++i) {
    // Spreads the locks evenly over k = -1 to 1: four of them get -1, -1/3, 1/3 and 1. A single
    // lock is put in the middle, which also avoids dividing by count - 1 = 0.
    const float k = count == 1 ? 0 : static_cast<float>(i) / static_cast<float>(count - 1) * 2 - 1;
    // The fringe hangs in a shallow arch, with the outer locks rooted 6 degrees below a middle
    // one. For the ponytail's pitch of 37 the roots lie at 35 and 39. The strong downward bend
    // makes the locks fall, and its x part fans them outwards.
    Tuft(m, h, k * spread, pitch + 4 - std::abs(k) * 6, 0.34f * h.r, 0.2f * h.r, Vec3(k * 0.25f, -2.6f, 0.5f));
  }
}

void Tuft(PartMesh& m, const HeadFrame& h, float yaw, float pitch, float length, float radius, Vec3 bend) {
  const Vec3 d = Dir(yaw, pitch);
  // d has length 1, so `bend` is weighed against that: (0, -3, 0.2) makes a lock hang nearly
  // straight down whatever its root, while a zero bend lets it stand straight out. A bend equal to
  // -d would leave nothing to normalise.
  const Vec3 axis = glm::normalize(d + bend);
  // The cone is centred on its own origin, so it is pushed half its length along the axis. That
  // puts the base at the root, 0.98R out and just under the surface, and the tip a full length
  // away.
  m.Cone(kHair, h.c + d * (h.r * 0.98f) + axis * (length * 0.5f), radius, length, figure_mesh::AlongY(axis));
}

// A knot, two loops and two tails, laid out in the frame of `facing`: offsets are turned by it
// before being added to `at`, so the bow can sit on the head or on the back alike. The loops reach
// a little over 1.4 times `size` to each side.
void Bow(PartMesh& m, int slot, Vec3 at, Quat facing, float size) {
  m.Sphere(slot, at, Vec3(0.35f, 0.35f, 0.3f) * size, facing);
  for (float s : {-1.0f, 1.0f})
    m.Sphere(slot, at + facing * Vec3(s * 0.75f * size, 0.1f * size, 0), Vec3(0.7f, 0.5f, 0.28f) * size,
             facing * platform::AngleAxis(s * 18, Vec3(0, 0, 1)));
  for (float s : {-1.0f, 1.0f})
    m.Sphere(slot, at + facing * Vec3(s * 0.35f * size, -0.7f * size, 0.02f), Vec3(0.18f, 0.55f, 0.15f) * size,
             facing * platform::AngleAxis(s * 20, Vec3(0, 0, 1)));
}

void Tiara(PartMesh& m, const HeadFrame& h) {
  // The middle bead, kBeads / 2, carries the tall spike, but spikes go to even beads only. With 9
  // the middle is bead 4, and it works; with 7 it would be bead 3 and the centre spike would
  // vanish. The count must also be above 1, as kBeads - 1 is a divisor.
  constexpr int kBeads = 9;
  for (int i = 0; i < kBeads; ++i) {
    const float k = static_cast<float>(i) / (kBeads - 1) * 2 - 1;
    const float yaw = k * 62;
    const float pitch = 46 + 8 * k * k;
    const Vec3 d = Dir(yaw, pitch);
    m.Sphere(kGold, h.c + d * (h.r * 1.06f), Vec3(0.035f * h.r));
    const bool spike = (i % 2) == 0;
    if (spike) {
      // In head radii: 0.34 for the centre spike, then 0.175 at beads 2 and 6 (k = -0.5 and 0.5)
      // and 0.15 at the two ends.
      const float tall = (i == kBeads / 2 ? 0.34f : 0.2f - 0.05f * std::abs(k)) * h.r;
      const Vec3 up = glm::normalize(d + Vec3(0, 0.6f, 0));
      m.Cone(kGold, h.c + d * (h.r * 1.06f) + up * (tall * 0.5f), 0.045f * h.r, tall, figure_mesh::AlongY(up));
    }
  }
  const Vec3 d = Dir(0, 50);
  m.Sphere(kCrystal, h.c + d * (h.r * 1.12f) + Vec3(0, 0.03f, 0) * h.r, Vec3(0.075f, 0.1f, 0.06f) * h.r,
           platform::LookRotation(d, Vec3(0, 1, 0)));
}

// Hair that stays put goes into the Head's mesh. A style with a loose part sets p.hairPivot and
// builds that part in p.hair around the pivot, so a clip can turn it separately.
void Hair(Parts& p, const FigureLook& look, const HeadFrame& h) {
  PartMesh& m = p[J::Head];
  const float R = h.r;
  switch (look.hair) {
    case HairStyle::Messy: {
      Cap(m, h, Vec3(0, 0.12f, -0.2f), 1.13f);
      // Tangled clumps all round, a few stray locks, a fringe in her eyes.
      const float clumps[][5] = {{-62, 30, 0.34f, 0.24f, -25}, {-22, 62, 0.36f, 0.26f, 10}, {30, 55, 0.36f, 0.25f, -15},
                                 {74, 26, 0.34f, 0.24f, 20},   {120, 20, 0.36f, 0.26f, -10}, {160, 36, 0.38f, 0.26f, 15},
                                 {-118, 22, 0.36f, 0.26f, 25}, {-160, 40, 0.36f, 0.25f, -20}, {180, -4, 0.34f, 0.26f, 0},
                                 {-96, -8, 0.3f, 0.26f, 10},   {98, -12, 0.3f, 0.26f, -10}, {0, 86, 0.32f, 0.24f, 30}};
      // The columns are yaw, pitch, across radius, up radius and roll, the radii in head radii. A
      // pitch of exactly 90 would make d parallel to the up vector given to LookRotation and leave
      // no sideways direction, so the crown clump stays at 86.
      for (const auto& c : clumps) {
        const Vec3 d = Dir(c[0], c[1]);
        const Quat q = platform::LookRotation(d, Vec3(0, 1, 0)) * platform::AngleAxis(c[4], Vec3(0, 0, 1));
        m.Sphere(kHair, h.c + d * (R * 0.98f), Vec3(c[2], c[3], 0.2f) * R, q);
      }
      const float locks[][4] = {{-70, 44, 0.075f, 0.028f}, {28, 70, 0.07f, 0.026f}, {140, 52, 0.08f, 0.028f},
                                {-150, 20, 0.07f, 0.026f}, {100, 30, 0.07f, 0.026f}};
      // Lengths and radii here are written for a head of radius 0.165, and R / 0.165 scales them
      // to the real one: 0.07 stays 0.07 at R = 0.165 and would become 0.14 at twice that.
      for (const auto& t : locks) Tuft(m, h, t[0], t[1], t[2] * R / 0.165f, t[3] * R / 0.165f, Vec3(0, -0.6f, 0));
      for (float yaw : {-24.0f, -2.0f, 20.0f})
        Tuft(m, h, yaw, 36 - std::abs(yaw) * 0.15f, 0.07f * R / 0.165f, 0.036f * R / 0.165f, Vec3(0, -2.4f, 0.45f));
      for (float s : {-1.0f, 1.0f}) Tuft(m, h, s * 80, -22, 0.12f * R / 0.165f, 0.04f * R / 0.165f, Vec3(0, -2.5f, 0));
      break;
    }
    case HairStyle::Ponytail: {
      Cap(m, h, Vec3(0, 0.1f, -0.15f), 1.08f);
      Bangs(m, h, 4, 30, 37);
      for (float s : {-1.0f, 1.0f}) Tuft(m, h, s * 62, 8, 0.1f, 0.03f, Vec3(0, -3.0f, 0.2f));  // strands by the ears
      // The pieces below are relative to this point at the back of the crown, so the tail swings
      // about its tie. Moving the pivot moves the whole tail.
      p.hairPivot = h.c + Vec3(0, 0.62f * R, -0.8f * R);
      p.hair.Add(kAccent, platform::MakeTorus(0.042f, 0.018f, 16, 8), TRS(Vec3(0, 0, -0.01f), platform::Euler(Vec3(-70, 0, 0))));
      p.hair.Sphere(kHair, Vec3(0, -0.01f, -0.04f), Vec3(0.06f, 0.06f, 0.065f));
      p.hair.Segment(kHair, Vec3(0, -0.02f, -0.05f), Vec3(0, -0.2f, -0.14f), 0.062f, 0.05f);
      // Starts at the point and with the radius (0.05) where the segment before ends, so the bend
      // in the tail shows no step. Change the two together.
      p.hair.Segment(kHair, Vec3(0, -0.2f, -0.14f), Vec3(0, -0.34f, -0.1f), 0.05f, 0.018f);
      break;
    }
    case HairStyle::Neat: {
      Cap(m, h, Vec3(0, 0.12f, -0.2f), 1.12f);
      // The bob: full sides down to the jaw and a rounded back.
      for (float s : {-1.0f, 1.0f})
        m.FineSphere(kHair, h.c + Vec3(s * 0.72f * R, -0.22f * R, -0.2f * R), Vec3(0.46f, 0.8f, 0.8f) * R,
                     platform::AngleAxis(s * 8, Vec3(0, 0, 1)));
      m.FineSphere(kHair, h.c + Vec3(0, -0.2f * R, -0.42f * R), Vec3(0.98f, 0.86f, 0.72f) * R);
      Bangs(m, h, 5, 34, 36);
      const Vec3 d = Dir(58, 46);
      Bow(m, kAccent, h.c + d * (R * 1.04f), platform::LookRotation(d, Vec3(0, 1, 0)), 0.085f * R / 0.165f);
      break;
    }
    case HairStyle::Updo: {
      Cap(m, h, Vec3(0, 0.1f, -0.15f), 1.08f);
      Bangs(m, h, 3, 22, 38);
      for (float s : {-1.0f, 1.0f}) {  // curls framing the face
        Tuft(m, h, s * 64, 12, 0.13f, 0.028f, Vec3(0, -3.5f, 0.3f));
        m.Sphere(kHair, h.c + Dir(s * 70, -30) * (R * 0.98f) + Vec3(0, -0.02f, 0), Vec3(0.03f));
      }
      p.hairPivot = h.c + Vec3(0, 0.86f * R, -0.42f * R);
      p.hair.Sphere(kHair, Vec3(0, 0.02f, 0), Vec3(0.42f * R, 0.36f * R, 0.4f * R));
      p.hair.Add(kGold, platform::MakeTorus(0.36f * R, 0.035f * R, 20, 8), TRS(Vec3(0, -0.12f * R, 0)));
      // The tiara is drawn with this style only; the flag has no effect on a look with other hair.
      if (look.tiara) Tiara(m, h);
      break;
    }
    case HairStyle::Short: {
      Cap(m, h, Vec3(0, 0.13f, -0.18f), 1.1f);
      m.Sphere(kHair, h.c + Vec3(0, 0.78f * R, 0.34f * R), Vec3(0.5f * R, 0.26f * R, 0.38f * R), Rot(-15, 0, 0));  // quiff
      for (float s : {-1.0f, 1.0f}) m.Sphere(kHair, h.c + Vec3(s * 0.9f * R, 0.15f * R, 0.22f * R), Vec3(0.14f, 0.3f, 0.18f) * R);
      break;
    }
    // No styling rather than a bald head: the cap is still drawn.
    case HairStyle::None:
      Cap(m, h, Vec3(0, 0.1f, -0.18f), 1.08f);
      break;
  }
}

// ---- torso ----

// Bodice or shirt on the chest and waist, pelvis below: lathed so the three
// pieces meet without creases; `slot` is the top's material.
void Torso(Parts& p, const FigureLook& look, int slot, int pelvisSlot) {
  const float sw = look.shoulderWidth, hw = look.hipWidth;
  const bool girl = IsFeminine(look.outfit);
  // The lathe makes round sections, and this flattens them front to back. With the widest slim
  // chest radius, 0.134, the front lies at 0.134 * 0.7, about 0.094. Buttons, zips and patches in
  // the outfit functions use fixed z values near there, so a new depth means moving them too.
  const float depth = girl ? 0.7f : 0.76f;
  const std::vector<Vec2> chest = girl
      ? std::vector<Vec2>{{0.112f, -0.05f}, {0.124f, 0.02f}, {0.134f, 0.09f}, {0.132f, 0.14f}, {0.112f, 0.185f},
                          {0.075f, 0.212f}, {0.045f, 0.222f}, {0, 0.226f}}
      : std::vector<Vec2>{{0.122f, -0.05f}, {0.134f, 0.03f}, {0.144f, 0.1f}, {0.142f, 0.15f}, {0.12f, 0.19f},
                          {0.08f, 0.215f}, {0.047f, 0.225f}, {0, 0.228f}};
  const std::vector<Vec2> waist = girl
      ? std::vector<Vec2>{{0.125f, -0.06f}, {0.112f, 0.02f}, {0.103f, 0.09f}, {0.107f, 0.15f}, {0.114f, 0.2f}}
      : std::vector<Vec2>{{0.13f, -0.06f}, {0.122f, 0.02f}, {0.118f, 0.09f}, {0.12f, 0.15f}, {0.125f, 0.2f}};
  // Begins at radius 0, which closes the body from below, and stays open at the top where the
  // waist goes in. The chest profiles are the other way round: open below, closed at the neck.
  const std::vector<Vec2> pelvis = {{0, -0.125f}, {0.07f, -0.118f}, {0.118f, -0.08f}, {0.135f, -0.02f},
                                    {0.13f, 0.04f}, {0.118f, 0.09f}};
  // shoulderWidth stretches the chest sideways and hipWidth the pelvis, while the waist between
  // them keeps its width. Values far from 1 therefore show as a step at the waist.
  p[J::Chest].Add(slot, figure_mesh::Lathe(chest, 32, 60), TRS(Vec3(0), Quat(1, 0, 0, 0), Vec3(sw, 1, depth)));
  p[J::Spine].Add(slot, figure_mesh::Lathe(waist, 32, 60), TRS(Vec3(0), Quat(1, 0, 0, 0), Vec3(1, 1, depth)));
  p[J::Hips].Add(pelvisSlot, figure_mesh::Lathe(pelvis, 32, 60), TRS(Vec3(0), Quat(1, 0, 0, 0), Vec3(hw, 1, 0.74f)));
  // Runs from y = -0.02 to 0.09, so its lower end is below the Neck joint and the chest stays
  // covered when the neck bends.
  p[J::Neck].Cylinder(kSkin, Vec3(0, 0.035f, 0), 0.04f, 0.11f);
}

void ShoulderCaps(Parts& p, const FigureLook& look, int slot, float size) {
  for (float s : {-1.0f, 1.0f}) {
    PartMesh& m = p[s < 0 ? J::ShoulderL : J::ShoulderR];
    // The centre lies at z = 0 and mirrors in x, so the right cap is the left one turned half
    // round. ShareTwins can then draw both from one mesh.
    m.Sphere(slot, Vec3(s * 0.035f * look.shoulderWidth, -0.005f, 0), Vec3(size, size * 0.9f, size * 0.95f));
  }
}

// A skirt lathed from (radius, height) points, hem first, on the hips: the
// outside in `slot`, the inside (petticoat) in `inner`.
void Skirt(Parts& p, const std::vector<Vec2>& profile, int slot, int inner, float depthScale = 0.92f) {
  const Vec3 squash(1, 1, depthScale);
  p[J::Hips].Add(slot, figure_mesh::Lathe(profile, 32), TRS(Vec3(0), Quat(1, 0, 0, 0), squash));
  std::vector<Vec2> in;
  // Going through the points backwards flips the winding of the lathe's triangles, so this surface
  // faces inwards and shows under the hem. The radius is taken in by 1.5 percent, 0.33 to about
  // 0.325 at the dress's hem, to keep the two layers from flickering through each other.
  for (auto it = profile.rbegin(); it != profile.rend(); ++it) in.emplace_back(it->x * 0.985f, it->y);
  p[J::Hips].Add(inner, figure_mesh::Lathe(in, 32), TRS(Vec3(0), Quat(1, 0, 0, 0), squash));
}

// The point on a lathed skirt at height y and angle a (radians, 0 = front).
Vec3 OnSkirt(const std::vector<Vec2>& profile, float y, float a, float depthScale, float out = 0) {
  // The hem radius is also the answer for a y outside the profile, so callers should stay within
  // its heights. The points must rise from hem to waist, and neighbours must differ in height
  // because the difference is a divisor.
  float r = profile.front().x;
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    if (y >= profile[i].y && y <= profile[i + 1].y) {
      // For the smock at y = -0.2, between (0.232, -0.27) and (0.19, -0.12), k is 0.07 / 0.15 =
      // 0.467 and r comes to about 0.212.
      const float k = (y - profile[i].y) / (profile[i + 1].y - profile[i].y);
      r = profile[i].x + (profile[i + 1].x - profile[i].x) * k;
    }
  }
  r += out;
  // depthScale must be the value the skirt itself was squashed with (0.92 for the smock, 0.94 for
  // the gowns), or parts at the front and back float or sink. `out` is added before the squash and
  // so counts slightly less there.
  return {std::sin(a) * r, y, std::cos(a) * r * depthScale};
}

// The torus lies flat round the y axis, and `depth` squashes it front to back like the torso
// inside it. Radius 0.112 at the default depth comes to about 0.087 in front.
void Belt(PartMesh& m, int slot, float y, float radius, float thickness, float depth = 0.78f) {
  m.Add(slot, platform::MakeTorus(radius, thickness, 28, 8), TRS(Vec3(0, y, 0), Quat(1, 0, 0, 0), Vec3(1, 1, depth)));
}

// ---- limbs ----

struct ArmStyle {
  int upper = kSkin;     // upper arm material
  int lower = kSkin;     // forearm
  int hand = kSkin;
  // -1 stands for none, and Arms tests these with >= 0, because 0 is a possible slot number.
  int cuff = -1;         // ring at the wrist (-1 none)
  int puff = -1;         // puffed sleeve at the shoulder (-1 none)
  int sleeve = -1;       // short sleeve over the upper arm (-1 none)
  int glove = -1;        // long glove up past the elbow (-1 none)
  int stripe = -1;       // stripe down the outside of the sleeve (-1 none)
  float thickness = 1.0f;
};

void Arms(Parts& p, const FigureLook& look, const ArmStyle& a) {
  // One factor from the outfit's cloth and the figure's build. The hands at the end of the loop do
  // not use it, so they keep their size when sleeves get thicker.
  const float t = a.thickness * look.limbThickness;
  for (float s : {-1.0f, 1.0f}) {
    const bool left = s < 0;
    PartMesh& up = p[left ? J::UpperArmL : J::UpperArmR];
    PartMesh& low = p[left ? J::LowerArmL : J::LowerArmR];
    PartMesh& hand = p[left ? J::HandL : J::HandR];
    up.Segment(a.upper, Vec3(0), Vec3(0, -skeleton::UPPER_ARM, 0), 0.047f * t, 0.04f * t);
    low.Segment(a.lower, Vec3(0), Vec3(0, -skeleton::LOWER_ARM, 0), 0.039f * t, 0.032f * t);
    if (a.sleeve >= 0) up.Segment(a.sleeve, Vec3(0, 0.01f, 0), Vec3(0, -0.11f, 0), 0.058f * t, 0.054f * t);
    if (a.puff >= 0) up.Sphere(a.puff, Vec3(s * 0.008f, -0.035f, 0), Vec3(0.072f, 0.075f, 0.068f) * t);
    // The glove is a second skin over the arm: on the forearm its radii are 0.041t and 0.034t
    // against 0.039t and 0.032t below. If the arm's radii in this function grow, these must grow
    // too, or skin pokes through.
    if (a.glove >= 0) {
      up.Segment(a.glove, Vec3(0, -0.13f, 0), Vec3(0, -skeleton::UPPER_ARM, 0), 0.044f * t, 0.042f * t);
      up.Add(a.glove, platform::MakeTorus(0.045f * t, 0.008f, 18, 6), TRS(Vec3(0, -0.13f, 0)));
      low.Segment(a.glove, Vec3(0), Vec3(0, -skeleton::LOWER_ARM, 0), 0.041f * t, 0.034f * t);
    }
    if (a.stripe >= 0) {
      up.Box(a.stripe, Vec3(s * 0.047f * t, -0.12f, 0), Vec3(0.008f, 0.25f, 0.02f), Quat(1, 0, 0, 0), false);
      low.Box(a.stripe, Vec3(s * 0.037f * t, -0.1f, 0), Vec3(0.008f, 0.2f, 0.018f), Quat(1, 0, 0, 0), false);
    }
    if (a.cuff >= 0) low.Add(a.cuff, platform::MakeTorus(0.035f * t, 0.011f, 18, 6), TRS(Vec3(0, -0.2f, 0)));
    const int h = a.glove >= 0 ? a.glove : a.hand;
    hand.Sphere(h, Vec3(0, -0.047f, 0.004f), Vec3(0.04f, 0.054f, 0.033f));
    // The thumb, on the side towards the body and a little forward. Being off centre in both x and
    // z, it makes the hands true mirror images that no half turn can match, so ShareTwins leaves
    // them as two meshes.
    hand.Sphere(h, Vec3(-s * 0.026f, -0.028f, 0.02f), Vec3(0.016f, 0.026f, 0.016f), Rot(0, 0, -s * 25));
  }
}

struct LegStyle {
  int upper = kSkin;
  int lower = kSkin;
  int stripe = -1;
  int boot = -1;  // boot shaft up the shin
  float thickness = 1.0f;
  bool smudged = false;
};

void Legs(Parts& p, const FigureLook& look, const LegStyle& l) {
  const float t = l.thickness * look.limbThickness;
  for (float s : {-1.0f, 1.0f}) {
    const bool left = s < 0;
    PartMesh& up = p[left ? J::UpperLegL : J::UpperLegR];
    PartMesh& low = p[left ? J::LowerLegL : J::LowerLegR];
    up.Segment(l.upper, Vec3(0, 0.01f, 0), Vec3(0, -skeleton::UPPER_LEG, 0), 0.07f * t, 0.052f * t);
    low.Segment(l.lower, Vec3(0), Vec3(0, -skeleton::LOWER_LEG + 0.02f, 0), 0.05f * t, 0.036f * t);
    if (l.stripe >= 0) {
      up.Box(l.stripe, Vec3(s * 0.062f * t, -0.18f, 0), Vec3(0.01f, 0.36f, 0.022f), Rot(0, 0, s * -2.5f), false);
      low.Box(l.stripe, Vec3(s * 0.045f * t, -0.17f, 0), Vec3(0.01f, 0.34f, 0.02f), Rot(0, 0, s * -2), false);
    }
    // The shaft's radii do not scale with t, while the shin's do. At thickness 1.15 and
    // limbThickness 1 the shin starts at 0.0575 by the knee and tapers, so check that it is still
    // under 0.056 at y = -0.16 before making legs thicker.
    if (l.boot >= 0) low.Segment(l.boot, Vec3(0, -0.16f, 0), Vec3(0, -skeleton::LOWER_LEG + 0.01f, 0), 0.056f, 0.046f);
    if (l.smudged) {
      // The smudges lie on the front of both legs, so a half turn would put them behind: smudged
      // legs keep a mesh each.
      low.Sphere(kSmudge, Vec3(s * 0.01f, -0.15f, 0.04f), Vec3(0.022f, 0.03f, 0.012f), Rot(-10, 0, 20));
      up.Sphere(kSmudge, Vec3(-s * 0.02f, -0.3f, 0.045f), Vec3(0.025f, 0.02f, 0.012f), Rot(-8, 0, 0));
    }
  }
}

enum class Shoe { Sneaker, Slipper, Flat, CrystalHeel, Boot };

void ShoeMesh(PartMesh& m, Shoe kind, int slot, int accent) {
  switch (kind) {
    case Shoe::Sneaker:
      m.Box(slot, Vec3(0, -0.022f, 0.045f), Vec3(0.09f, 0.072f, 0.2f));
      m.Box(kWhite, Vec3(0, -0.054f, 0.047f), Vec3(0.096f, 0.024f, 0.212f));
      m.Box(accent, Vec3(0, -0.008f, 0.11f), Vec3(0.07f, 0.03f, 0.06f), Rot(20, 0, 0));
      for (float s : {-1.0f, 1.0f})
        m.Box(accent, Vec3(s * 0.046f, -0.02f, 0.035f), Vec3(0.006f, 0.028f, 0.11f), Rot(-12, 0, 0), false);
      break;
    case Shoe::Slipper:
      m.Box(slot, Vec3(0, -0.03f, 0.045f), Vec3(0.082f, 0.058f, 0.19f));
      m.Box(kWood, Vec3(0, -0.056f, 0.045f), Vec3(0.086f, 0.014f, 0.196f));
      m.Sphere(kSmudge, Vec3(0.028f, -0.01f, 0.11f), Vec3(0.022f, 0.016f, 0.02f));
      break;
    case Shoe::Flat:
      m.Box(slot, Vec3(0, -0.034f, 0.045f), Vec3(0.08f, 0.05f, 0.19f));
      m.Sphere(accent, Vec3(0, -0.01f, 0.1f), Vec3(0.022f, 0.014f, 0.014f));
      break;
    case Shoe::CrystalHeel:
      m.Box(kCrystal, Vec3(0, -0.026f, 0.05f), Vec3(0.078f, 0.05f, 0.18f));
      m.Cylinder(kCrystal, Vec3(0, -0.045f, -0.03f), 0.012f, 0.04f);
      m.Sphere(kWhite, Vec3(0, -0.004f, 0.11f), Vec3(0.02f));
      break;
    case Shoe::Boot:
      m.Box(slot, Vec3(0, -0.024f, 0.04f), Vec3(0.098f, 0.08f, 0.21f));
      m.Box(kDark, Vec3(0, -0.058f, 0.04f), Vec3(0.102f, 0.018f, 0.216f));
      break;
  }
}

void Shoes(Parts& p, Shoe kind, int slot, int accent) {
  // Both feet get the same shape, not a mirrored one, so ShareTwins finds them equal as built and
  // needs no turned node.
  ShoeMesh(p[J::FootL], kind, slot, accent);
  ShoeMesh(p[J::FootR], kind, slot, accent);
}

// ---- outfits ----

void Rags(Parts& p, const FigureLook& look) {
  Torso(p, look, kOutfit, kOutfit);
  ShoulderCaps(p, look, kOutfit, 0.05f);
  // A knee-length smock, torn at the hem.
  const std::vector<Vec2> skirt = {{0.25f, -0.36f}, {0.232f, -0.27f}, {0.19f, -0.12f}, {0.148f, -0.01f}, {0.122f, 0.06f}};
  Skirt(p, skirt, kOutfit, kBottom);
  for (int i = 0; i < 11; ++i) {
    // Eleven tatters, one every 32.7 degrees, each shifted by up to 0.3 of a step so that the
    // spacing looks torn rather than cut.
    const float a = 2 * kPi * (static_cast<float>(i) + 0.3f * Hash(i, 3)) / 11.0f;
    const float len = 0.06f + 0.05f * Hash(i, 7);
    Vec3 at = OnSkirt(skirt, -0.355f, a, 0.92f, -0.012f);
    // The cone is centred, so it drops by half its length to keep its wide end at y = -0.355, just
    // inside the hem. A tatter 0.06 long ends at -0.415; the half turn on the next line points the
    // tip down.
    at.y -= len * 0.5f;
    p[J::Hips].Cone(kOutfit, at, 0.042f, len, platform::AngleAxis(180, Vec3(1, 0, 0)));
  }
  // Patches and a rope belt.
  p[J::Hips].Box(kAccent, OnSkirt(skirt, -0.2f, 0.45f, 0.92f, 0.004f), Vec3(0.075f, 0.07f, 0.012f), Rot(-14, 25, 8));
  // OnSkirt takes radians and Rot degrees, and the two must agree for the patch to lie flat: -2.4
  // radians is about -137.5 degrees, hence the yaw of -140.
  p[J::Hips].Box(kAccent, OnSkirt(skirt, -0.27f, -2.4f, 0.92f, 0.004f), Vec3(0.06f, 0.065f, 0.012f), Rot(10, -140, -6));
  p[J::Chest].Box(kAccent, Vec3(-0.055f, 0.05f, 0.082f), Vec3(0.055f, 0.05f, 0.012f), Rot(-8, -18, 12));
  p[J::Chest].Sphere(kSmudge, Vec3(0.06f, 0.12f, 0.07f), Vec3(0.03f, 0.022f, 0.014f), Rot(-30, 25, 0));
  Belt(p[J::Spine], kWood, 0.02f, 0.112f, 0.012f);
  p[J::Spine].Sphere(kWood, Vec3(0.05f, 0.0f, 0.09f), Vec3(0.018f));
  p[J::Spine].Segment(kWood, Vec3(0.05f, 0.0f, 0.09f), Vec3(0.06f, -0.1f, 0.1f), 0.008f, 0.006f);
  ArmStyle arms;
  arms.sleeve = kOutfit;
  Arms(p, look, arms);
  LegStyle legs;
  legs.smudged = look.smudges;
  Legs(p, look, legs);
  Shoes(p, Shoe::Slipper, kShoes, kShoes);
}

void Tracksuit(Parts& p, const FigureLook& look) {
  Torso(p, look, kOutfit, kBottom);
  ShoulderCaps(p, look, kOutfit, 0.052f);
  // Zip, collar, hem band of the jacket.
  p[J::Chest].Box(kWhite, Vec3(0, 0.07f, 0.088f), Vec3(0.012f, 0.2f, 0.01f), Rot(-6, 0, 0), false);
  p[J::Spine].Box(kWhite, Vec3(0, 0.07f, 0.083f), Vec3(0.012f, 0.18f, 0.01f), Rot(6, 0, 0), false);
  p[J::Chest].Add(kAccent, platform::MakeTorus(0.055f, 0.02f, 20, 8), TRS(Vec3(0, 0.205f, -0.004f), Rot(-8, 0, 0), Vec3(1, 1, 0.9f)));
  Belt(p[J::Spine], kAccent, -0.03f, 0.11f, 0.022f, 0.8f);
  for (float s : {-1.0f, 1.0f})  // chest stripes
    p[J::Chest].Box(kWhite, Vec3(s * 0.1f, 0.1f, 0.05f), Vec3(0.012f, 0.16f, 0.05f), Rot(0, s * 35, s * -8), false);
  ArmStyle arms;
  arms.upper = arms.lower = kOutfit;
  arms.cuff = kAccent;
  arms.stripe = kWhite;
  arms.thickness = 1.15f;
  Arms(p, look, arms);
  LegStyle legs;
  legs.upper = legs.lower = kBottom;
  legs.stripe = kWhite;
  legs.thickness = 1.12f;
  Legs(p, look, legs);
  for (J j : {J::LowerLegL, J::LowerLegR})
    p[j].Add(kAccent, platform::MakeTorus(0.046f, 0.014f, 18, 6), TRS(Vec3(0, -0.33f, 0)));
  Shoes(p, Shoe::Sneaker, kWhite, kAccent);
}

void DressOutfit(Parts& p, const FigureLook& look) {
  Torso(p, look, kOutfit, kOutfit);
  p[J::Chest].Add(kWhite, platform::MakeTorus(0.058f, 0.022f, 22, 8), TRS(Vec3(0, 0.19f, 0.01f), Rot(-12, 0, 0), Vec3(1.1f, 1, 1)));
  const std::vector<Vec2> skirt = {{0.33f, -0.4f}, {0.318f, -0.34f}, {0.27f, -0.22f}, {0.195f, -0.08f}, {0.145f, 0.02f}, {0.118f, 0.08f}};
  Skirt(p, skirt, kOutfit, kWhite);
  p[J::Hips].Add(kWhite, platform::MakeTorus(0.325f, 0.02f, 36, 8), TRS(Vec3(0, -0.392f, 0), Quat(1, 0, 0, 0), Vec3(1, 1, 0.92f)));
  // Sash with a bow at the back.
  Belt(p[J::Spine], kAccent, 0.03f, 0.106f, 0.024f, 0.8f);
  Bow(p[J::Spine], kAccent, Vec3(0, 0.035f, -0.1f), platform::LookRotation(Vec3(0, 0, -1), Vec3(0, 1, 0)), 0.05f);
  for (int i = 0; i < 3; ++i) p[J::Chest].Sphere(kWhite, Vec3(0, 0.04f + 0.045f * i, 0.088f - 0.004f * i), Vec3(0.012f));
  ShoulderCaps(p, look, kOutfit, 0.05f);
  ArmStyle arms;
  arms.puff = kOutfit;
  Arms(p, look, arms);
  // Bare legs. The shoes of this outfit, like those of the gowns, come from MakeRecipe and not
  // from here.
  Legs(p, look, LegStyle{});
}

void GownCommon(Parts& p, const FigureLook& look, bool glowing) {
  Torso(p, look, kOutfit, kOutfit);
  // Bare shoulders above the bodice, a necklace with a drop.
  p[J::Chest].Sphere(kSkin, Vec3(0, 0.165f, 0.004f), Vec3(0.112f * look.shoulderWidth, 0.06f, 0.078f));
  p[J::Chest].Add(kAccent, platform::MakeTorus(0.125f, 0.018f, 28, 8), TRS(Vec3(0, 0.135f, 0.0f), Rot(-8, 0, 0), Vec3(1.05f, 1, 0.74f)));
  p[J::Chest].Add(kGold, platform::MakeTorus(0.05f, 0.006f, 20, 6), TRS(Vec3(0, 0.2f, 0.012f), Rot(-30, 0, 0)));
  p[J::Chest].Sphere(kCrystal, Vec3(0, 0.165f, 0.068f), Vec3(0.014f, 0.02f, 0.01f));
  const std::vector<Vec2> skirt = {{0.52f, -0.845f}, {0.515f, -0.76f}, {0.475f, -0.6f}, {0.4f, -0.43f},
                                   {0.3f, -0.26f},   {0.2f, -0.1f},    {0.142f, 0.02f}, {0.115f, 0.08f}};
  Skirt(p, skirt, kOutfit, kBottom, 0.94f);
  // A deeper-coloured peplum over the skirt, trimmed with gold.
  const std::vector<Vec2> over = {{0.35f, -0.3f}, {0.32f, -0.25f}, {0.25f, -0.15f}, {0.18f, -0.04f}, {0.145f, 0.03f}, {0.124f, 0.075f}};
  // Must stay wider than the skirt beneath at each height: at y = -0.3 it is 0.35 against about
  // 0.324, near the waist 0.124 against about 0.117. It has no inner layer of its own.
  p[J::Hips].Add(kBottom, figure_mesh::Lathe(over, 32), TRS(Vec3(0), Quat(1, 0, 0, 0), Vec3(1.0f, 1, 0.94f)));
  p[J::Hips].Add(kGold, platform::MakeTorus(0.348f, 0.01f, 40, 6), TRS(Vec3(0, -0.298f, 0), Quat(1, 0, 0, 0), Vec3(1, 1, 0.94f)));
  p[J::Hips].Add(kGold, platform::MakeTorus(0.51f, 0.015f, 48, 8), TRS(Vec3(0, -0.835f, 0), Quat(1, 0, 0, 0), Vec3(1, 1, 0.94f)));
  if (glowing) {
    for (int i = 0; i < 26; ++i) {  // sparkles scattered over the gown
      // Gives heights from -0.76 to -0.14, all within the skirt's profile, so OnSkirt does not
      // fall back to the hem radius.
      const float y = -0.76f + 0.62f * Hash(i, 11);
      const float a = 2 * kPi * Hash(i, 17);
      p[J::Hips].Sphere(kWhite, OnSkirt(skirt, y, a, 0.94f, 0.004f), Vec3(0.011f + 0.008f * Hash(i, 5)));
    }
    // A soft halo round the skirt.
    p[J::Hips].Add(kGlow, figure_mesh::Lathe(skirt, 32), TRS(Vec3(0, 0.005f, 0), Quat(1, 0, 0, 0), Vec3(1.05f, 1.0f, 1.0f)));
  }
  Belt(p[J::Spine], kGold, 0.03f, 0.104f, 0.014f, 0.8f);
  ArmStyle arms;
  arms.puff = kAccent;
  if (look.longGloves) arms.glove = kGlove;
  Arms(p, look, arms);
  Legs(p, look, LegStyle{});
}

void Uniform(Parts& p, const FigureLook& look) {
  Torso(p, look, kOutfit, kOutfit);
  const std::vector<Vec2> tunic = {{0.16f, -0.15f}, {0.148f, -0.07f}, {0.13f, 0.02f}, {0.12f, 0.07f}};
  Skirt(p, tunic, kOutfit, kOutfit, 0.8f);
  Belt(p[J::Spine], kDark, 0.0f, 0.12f, 0.02f, 0.76f);
  p[J::Spine].Box(kGold, Vec3(0, 0.0f, 0.095f), Vec3(0.05f, 0.04f, 0.012f));
  // White cross-belt from the left shoulder to the right hip.
  p[J::Chest].Add(kWhite, platform::MakeTorus(0.15f, 0.016f, 32, 6),
                  TRS(Vec3(0, 0.085f, 0), Rot(0, 0, -38) * Rot(90, 0, 0), Vec3(1.0f, 1.0f, 0.8f)));
  for (int i = 0; i < 3; ++i) p[J::Chest].Sphere(kGold, Vec3(0.045f, 0.02f + 0.05f * i, 0.092f), Vec3(0.011f));
  p[J::Chest].Add(kGold, platform::MakeTorus(0.05f, 0.016f, 20, 8), TRS(Vec3(0, 0.205f, 0), Quat(1, 0, 0, 0), Vec3(1, 1, 0.95f)));
  ShoulderCaps(p, look, kGold, 0.052f);
  ArmStyle arms;
  arms.upper = arms.lower = kOutfit;
  arms.hand = kGlove;
  arms.cuff = kGold;
  arms.thickness = 1.2f;
  Arms(p, look, arms);
  LegStyle legs;
  legs.upper = legs.lower = kBottom;
  legs.stripe = kOutfit;
  legs.boot = kDark;
  legs.thickness = 1.15f;
  Legs(p, look, legs);
  Shoes(p, Shoe::Boot, kDark, kDark);
  // Tall fur hat with a gold badge and chin strap.
  const float R = skeleton::HEAD_RADIUS * look.headScale;
  const Vec3 c(0, R, 0);
  // Reaches from 0.45R below the head's centre to 2.35R above it. The lower end is hidden inside
  // the head, so no separate brim is needed.
  p[J::Head].Sphere(kDark, c + Vec3(0, 0.95f * R, -0.04f * R), Vec3(1.08f * R, 1.4f * R, 1.06f * R));
  p[J::Head].Sphere(kGold, c + Vec3(0, 0.62f * R, 1.02f * R), Vec3(0.16f * R, 0.16f * R, 0.05f * R), Rot(-20, 0, 0));
  // Spear upright in the right hand: its axis in hand space is the world's
  // up as the guard's clips hold the arm (upper arm (-12, 0, 10), forearm -72).
  const Vec3 up = glm::normalize(glm::inverse(platform::Euler(Vec3(-12, 0, 10)) * platform::Euler(Vec3(-72, 0, 0))) * Vec3(0, 1, 0));
  const Vec3 grip(0, -0.045f, 0.01f);
  const Quat along = figure_mesh::AlongY(up);
  // The shaft is 2.1 long and centred 0.1 above the grip, so it ends 1.15 above it. The tip, 0.16
  // tall and centred at 1.23, begins exactly there; change length and tip together.
  p[J::HandR].Cylinder(kWood, grip + up * 0.1f, 0.016f, 2.1f, along);
  p[J::HandR].Cone(kGold, grip + up * 1.23f, 0.04f, 0.16f, along);
  p[J::HandR].Sphere(kOutfit, grip + up * 1.12f, Vec3(0.035f, 0.05f, 0.035f), along);
}

void Suit(Parts& p, const FigureLook& look) {
  Torso(p, look, kOutfit, kBottom);
  const std::vector<Vec2> tails = {{0.215f, -0.3f}, {0.195f, -0.14f}, {0.178f, -0.02f}, {0.14f, 0.05f}};
  Skirt(p, tails, kOutfit, kOutfit, 0.92f);
  p[J::Chest].Add(kAccent, platform::MakeTorus(0.15f, 0.022f, 32, 6),  // sash over the right shoulder
                  TRS(Vec3(0, 0.085f, 0), Rot(0, 0, 36) * Rot(90, 0, 0), Vec3(1.0f, 1.0f, 0.8f)));
  for (int i = 0; i < 4; ++i) p[J::Spine].Sphere(kGold, Vec3(0, 0.01f + 0.045f * i, 0.088f), Vec3(0.011f));
  p[J::Chest].Add(kGold, platform::MakeTorus(0.052f, 0.017f, 20, 8), TRS(Vec3(0, 0.205f, 0)));
  Belt(p[J::Spine], kGold, -0.02f, 0.118f, 0.014f, 0.76f);
  ShoulderCaps(p, look, kGold, 0.056f);
  for (float s : {-1.0f, 1.0f}) {  // epaulette fringe
    PartMesh& m = p[s < 0 ? J::ShoulderL : J::ShoulderR];
    for (int i = 0; i < 5; ++i)
      m.Cylinder(kGold, Vec3(s * (0.01f + 0.014f * i), -0.05f, -0.02f + 0.01f * i), 0.005f, 0.05f);
  }
  ArmStyle arms;
  arms.upper = arms.lower = kOutfit;
  arms.cuff = kGold;
  arms.thickness = 1.2f;
  Arms(p, look, arms);
  LegStyle legs;
  legs.upper = legs.lower = kBottom;
  legs.boot = kShoes;
  legs.thickness = 1.1f;
  Legs(p, look, legs);
  Shoes(p, Shoe::Boot, kShoes, kShoes);
  // Crown.
  const float R = skeleton::HEAD_RADIUS * look.headScale;
  const Vec3 c(0, R, 0);
  const Vec3 base = c + Vec3(0, 0.98f * R, -0.06f * R);
  const Quat tilt = Rot(-10, 0, 0);
  p[J::Head].Add(kGold, figure_mesh::Lathe({{0.5f * R, 0}, {0.54f * R, 0.22f * R}}, 24, 80), TRS(base, tilt));
  // The inside of the crown's band. Its points run from top to bottom so that it faces inwards,
  // the same trick as in Skirt.
  p[J::Head].Add(kGold, figure_mesh::Lathe({{0.5f * R, 0.22f * R}, {0.46f * R, 0.0f}}, 24, 80), TRS(base, tilt));
  for (int i = 0; i < 6; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / 6.0f;
    // The offset is turned by `tilt` as well as the cone, or the ring of points would stay level
    // on a leaning band. Each cone spans 0.21R to 0.51R above the base, so its foot sits just
    // under the band's upper edge at 0.22R.
    const Vec3 at = base + tilt * Vec3(std::sin(a) * 0.52f * R, 0.36f * R, std::cos(a) * 0.52f * R);
    p[J::Head].Cone(kGold, at, 0.12f * R, 0.3f * R, tilt);
    p[J::Head].Sphere(kCrystal, base + tilt * Vec3(std::sin(a) * 0.54f * R, 0.11f * R, std::cos(a) * 0.54f * R), Vec3(0.05f * R));
  }
  // The shoe he carries to her, hidden until he kneels.
  Extra& shoe = p.AddExtra(J::HandR, "Shoe");
  shoe.position = Vec3(0, -0.06f, 0.05f);
  shoe.rotation = Rot(90, 0, 0);
  // Only the starting state; BuildParts hands the node back as heldShoe so that it can be shown
  // later.
  shoe.active = false;
  ShoeMesh(shoe.mesh, Shoe::CrystalHeel, kCrystal, kCrystal);
}

void Plain(Parts& p, const FigureLook& look) {
  Torso(p, look, kOutfit, kBottom);
  ShoulderCaps(p, look, kOutfit, 0.05f);
  p[J::Chest].Add(kAccent, platform::MakeTorus(0.052f, 0.014f, 20, 8), TRS(Vec3(0, 0.2f, 0)));
  ArmStyle arms;
  arms.sleeve = kOutfit;
  Arms(p, look, arms);
  LegStyle legs;
  legs.upper = legs.lower = kBottom;
  legs.thickness = 1.12f;
  Legs(p, look, legs);
  Shoes(p, Shoe::Sneaker, kShoes, kAccent);
}

// Everything of a look that does not depend on the scene: the baked mesh of
// each joint, the hair pivot and the extra nodes. Shared by every figure of
// the same look, rig and options, so a crowd of guards draws as instances
// of one set.
struct Recipe {
  std::array<PartMesh::Baked, JOINT_COUNT> joints;
  // The joint draws its twin's mesh turned half round its own y axis (on a
  // child node): the look is mirror-symmetric there and the part is the
  // same from the front as from behind.
  std::array<bool, JOINT_COUNT> turned{};
  PartMesh::Baked hair;
  Vec3 hairPivot{0};
  struct Node {
    J joint;
    std::string name;
    Vec3 position;
    Quat rotation;
    bool active;
    PartMesh::Baked mesh;
  };
  std::vector<Node> extras;
};

// Parts of joints the rig never turns move into their parent's mesh, placed
// as the clips hold them: one mesh less to draw each. Children go before
// their parents (JOINTS lists parents first), so a held chain such as the
// guard's spear arm ends up whole in the chest. The joint nodes stay, for
// the clips and for the extra nodes hung on them.
void BakeHeldJoints(Parts& p, const FigureLook& look, const clips::HeldJoints& held) {
  // The hair goes first: the Head may be held too, and the loop below then carries the hair on
  // along with it.
  if (held.hair) {
    p[J::Head].Merge(p.hair, TRS(p.hairPivot, platform::Euler(*held.hair)));
    p.hair = PartMesh{};
  }
  for (int j = JOINT_COUNT - 1; j >= 0; --j) {
    const skeleton::JointDef& def = skeleton::JOINTS[j];
    // The root has no parent to join, so it keeps its mesh even when held.
    if (!held.joints[j] || def.parent == skeleton::NO_PARENT) continue;
    p.at[def.parent].Merge(p.at[j], TRS(skeleton::RestOffset(def, look), platform::Euler(*held.joints[j])));
    // Emptied so that nothing is drawn twice: an empty part bakes to a null mesh, which Attach
    // ignores. Going from the last joint to the first, a held hand has already joined the forearm
    // when the forearm moves on.
    p.at[j] = PartMesh{};
  }
}

// Left and right joints whose meshes are the same surface, as built or
// turned half round, draw one mesh: the pair is one batch instead of two.
void ShareTwins(Recipe& r) {
  constexpr std::pair<J, J> kTwins[] = {{J::ShoulderL, J::ShoulderR}, {J::UpperArmL, J::UpperArmR},
                                        {J::LowerArmL, J::LowerArmR}, {J::HandL, J::HandR},
                                        {J::UpperLegL, J::UpperLegR}, {J::LowerLegL, J::LowerLegR},
                                        {J::FootL, J::FootR}};
  const platform::Mat4 halfTurn = glm::mat4_cast(platform::AngleAxis(180, Vec3(0, 1, 0)));
  for (const auto& [left, right] : kTwins) {
    PartMesh::Baked& l = r.joints[static_cast<int>(left)];
    PartMesh::Baked& rt = r.joints[static_cast<int>(right)];
    // A joint emptied by BakeHeldJoints, or the Dress's bare right foot, has no mesh to compare.
    // The slots must agree as well, because one mesh will be drawn with one list of materials.
    if (!l.mesh || !rt.mesh || l.slots != rt.slots) continue;
    if (figure_mesh::SameSurface(*l.mesh, *rt.mesh)) {
      // Copies the pointer, not the geometry. The equal case is tried first because it needs no
      // extra node.
      rt = l;
    } else if (figure_mesh::SameSurface(*l.mesh, *rt.mesh, halfTurn)) {
      rt = l;
      r.turned[static_cast<int>(right)] = true;
    }
  }
}

// The order matters: redirects, then geometry, then folding held joints together, then baking, and
// last the comparison of twins, which needs finished meshes.
std::shared_ptr<const Recipe> MakeRecipe(const FigureLook& look, FigureRig rig, const FigureBuildOptions& options) {
  Parts p(look, options.ownMaterials);
  const float R = skeleton::HEAD_RADIUS * look.headScale;
  const HeadFrame head{Vec3(0, R, 0.0f), R};
  Face(p, look, head);
  Hair(p, look, head);

  switch (look.outfit) {
    case OutfitKind::Rags: Rags(p, look); break;
    case OutfitKind::Tracksuit: Tracksuit(p, look); break;
    case OutfitKind::Dress: DressOutfit(p, look); break;
    case OutfitKind::BallGown: GownCommon(p, look, look.glow); break;
    case OutfitKind::Gown: GownCommon(p, look, look.glow); break;
    case OutfitKind::Uniform: Uniform(p, look); break;
    case OutfitKind::Suit: Suit(p, look); break;
    case OutfitKind::Plain: Plain(p, look); break;
  }

  if (look.outfit == OutfitKind::BallGown || look.outfit == OutfitKind::Gown) {
    Shoes(p, Shoe::CrystalHeel, kCrystal, kCrystal);
  } else if (look.outfit == OutfitKind::Dress) {
    // She kept one crystal shoe; the other foot wears a sneaker until the
    // prince brings its twin (the finale swaps the two nodes).
    ShoeMesh(p[J::FootL], Shoe::CrystalHeel, kCrystal, kCrystal);
    // The right foot's own mesh stays empty, so what shows there is one of the two extras.
    // BuildParts finds them by these exact names.
    ShoeMesh(p.AddExtra(J::FootR, "Keds").mesh, Shoe::Sneaker, kWhite, kAccent);
    Extra& crystal = p.AddExtra(J::FootR, "CrystalShoe");
    crystal.active = false;
    ShoeMesh(crystal.mesh, Shoe::CrystalHeel, kCrystal, kCrystal);
  }
  // asAuthored skips both this and ShareTwins, leaving each joint with the parts that were built
  // on it.
  if (!options.asAuthored) BakeHeldJoints(p, look, clips::RigHeldJoints(rig));

  auto recipe = std::make_shared<Recipe>();
  for (int j = 0; j < JOINT_COUNT; ++j) recipe->joints[j] = p.at[j].Bake(look.name + " " + std::string(skeleton::JOINTS[j].name));
  recipe->hair = p.hair.Bake(look.name + " Hair");
  recipe->hairPivot = p.hairPivot;
  for (const Extra& e : p.extras)
    recipe->extras.push_back({e.joint, e.name, e.position, e.rotation, e.active, e.mesh.Bake(look.name + " " + e.name)});
  if (!options.asAuthored) ShareTwins(*recipe);
  return recipe;
}

}  // namespace

// Two looks with the same key share one set of meshes, so each field that changes shape or colour
// has to be in it. Colours count because tints are baked into the vertices. A new field of
// FigureLook that affects the figure must be added here.
std::string LookKey(const FigureLook& l) {
  std::string key = l.name;
  // to_string writes six decimals, 1 as 1.000000, so values that differ by less than that count as
  // equal. The colon keeps neighbouring numbers from running together.
  auto add = [&](float v) { key += ':' + std::to_string(v); };
  auto colour = [&](const platform::Rgba& c) { add(c.r), add(c.g), add(c.b), add(c.a); };
  add(static_cast<float>(l.outfit));
  add(static_cast<float>(l.hair));
  for (const platform::Rgba& c : {l.skin, l.hairColour, l.top, l.bottom, l.accent, l.shoes, l.eyes}) colour(c);
  for (float v : {l.height, l.headScale, l.shoulderWidth, l.hipWidth, l.limbThickness}) add(v);
  for (bool b : {l.smudges, l.tiara, l.longGloves, l.glow, l.beard}) add(b ? 1.0f : 0.0f);
  return key;
}

Rgba SlotColour(const FigureLook& look, Slot slot) {
  switch (slot) {
    case kSkin: return look.skin;
    case kOutfit: return look.top;
    case kBottom: return look.bottom;
    case kAccent: return look.accent;
    case kHair: return look.hairColour;
    case kShoes: return look.shoes;
    case kEyes: return look.eyes;
    case kWhite: return Rgba::Hex(0xFFFFFF);
    case kBlush: return Rgba::Hex(0xFF8FA3);
    case kLips: return Rgba::Hex(0xD9486A);
    case kDark: return Rgba::Hex(0x2B2230);
    case kSmudge: return Rgba::Hex(0x6B5A48);
    case kGold: return Rgba::Hex(0xFFC83D);
    case kGlove: return Rgba::Hex(0xEEF6FF);
    case kCrystal: return Rgba::Hex(0xBFF4FF, 0.75f);
    case kGlow: return Rgba(look.top.r, look.top.g, look.top.b, 0.35f);
    case kWood: return Rgba::Hex(0x8A5A34);
    // kDetail gathers parts of many colours and holds them in the vertices, so it has no single
    // colour, and kSlotCount is a count rather than a slot. Both fall through to white.
    case kDetail:
    case kSlotCount: break;
  }
  return Rgba::Hex(0xFFFFFF);
}

std::vector<Slot> PaintedSlots(const FigureLook& look, bool ownMaterials) {
  // With its own materials a figure folds just the DETAIL_SLOTS into kDetail; the remaining slots
  // keep their materials.
  if (ownMaterials) return {std::begin(DETAIL_SLOTS), std::end(DETAIL_SLOTS)};
  std::vector<Slot> out;
  for (int s = 0; s < kSlotCount; ++s) {
    const Slot slot = static_cast<Slot>(s);
    // These keep a material of their own: crystal and glow have alpha below 1, a glowing outfit
    // differs from plain cloth, and kDetail is itself where the others are sent.
    if (slot == kCrystal || slot == kGlow || slot == kDetail || (slot == kOutfit && look.glow)) continue;
    out.push_back(slot);
  }
  return out;
}

namespace {

// Kept while a figure of the look stands in the scene (its renderers hold
// the recipe through its meshes) or a caller of MakeLookMeshes holds it: a
// level's room figures go with it.
std::shared_ptr<const Recipe> FindRecipe(const FigureLook& look, FigureRig rig, const FigureBuildOptions& options) {
  static platform::SharedCache<Recipe> recipes;
  // The rig decides which joints are folded together and the options decide slots and sharing, so
  // both belong in the key. An option added later that changes the meshes must be appended too.
  const std::string key = LookKey(look) + "|rig " + std::to_string(static_cast<int>(rig)) +
                          (options.ownMaterials ? "|own" : "|shared") + (options.asAuthored ? "|as authored" : "");
  return recipes.Get(key, [&] { return MakeRecipe(look, rig, options); });
}

}  // namespace

// Builds the meshes ahead of need. While the caller keeps the pointer, BuildParts with the same
// look, rig and options reuses them; the type is hidden because holding it is its whole use.
std::shared_ptr<const void> MakeLookMeshes(const FigureLook& look, FigureRig rig, const FigureBuildOptions& options) {
  return FindRecipe(look, rig, options);
}

// `joints` is indexed by Joint, and entry 0 also serves as the figure's identity when its parts
// are grouped for drawing. The shared recipe is only read here; nodes and renderers belong to this
// one figure.
Built BuildParts(platform::Scene& scene, const FigureLook& look, FigureRig rig, const FigureBuildOptions& options,
                 const std::array<SceneNode*, JOINT_COUNT>& joints, SceneNode& hair, const Palette& palette) {
  const std::shared_ptr<const Recipe> recipe = FindRecipe(look, rig, options);

  for (int j = 0; j < JOINT_COUNT; ++j) {
    SceneNode* at = joints[j];
    if (recipe->turned[j] && recipe->joints[j].mesh) {
      // The half turn goes on a child node because clips set the joint's own rotation, and turning
      // the joint would swing the limbs below it as well.
      at = scene.CreateNode("Turned", at);
      at->SetLocalRotation(platform::AngleAxis(180, Vec3(0, 1, 0)));
    }
    PartMesh::Attach(*at, recipe->joints[j], palette, joints[0], recipe);
  }
  hair.SetLocalPosition(recipe->hairPivot);
  PartMesh::Attach(hair, recipe->hair, palette, joints[0], recipe);
  Built built;
  for (const Recipe::Node& e : recipe->extras) {
    SceneNode* node = scene.CreateNode(e.name, joints[static_cast<int>(e.joint)]);
    node->SetLocalPose(e.position, e.rotation);
    PartMesh::Attach(*node, e.mesh, palette, joints[0], recipe);
    node->SetActive(e.active);
    // The names must match those given in MakeRecipe and Suit. A look without one of these extras
    // leaves that field of `built` as it was.
    if (e.name == "Keds") built.keds = node;
    if (e.name == "CrystalShoe") built.crystalShoe = node;
    if (e.name == "Shoe") built.heldShoe = node;
  }
  return built;
}

}  // namespace content::outfit
