// The cast's looks. Colours are saturated and every look has its own
// silhouette so the stage reads at a glance from the chase camera.
#include "content/figures/figure.h"

namespace content {

using platform::Rgba;

namespace {
// Shared by the four heroine stages and the dancers of even variant, so a change here recolours
// both.
constexpr Rgba kSkin = Rgba::Hex(0xF9CDB0);
constexpr Rgba kAuburn = Rgba::Hex(0xA4482A);
}  // namespace

// Stage 1 to 3 pick a case; 0 and any other number, such as 7 or -1, fall to the default, so a
// name and an outfit are set for every input. Skin and eyes are assigned before the switch, which
// keeps her the same person through each change of clothes. Fields a case leaves alone keep the
// defaults of FigureLook.
FigureLook HeroineLook(int stage) {
  FigureLook l;
  l.skin = kSkin;
  l.eyes = Rgba::Hex(0x3A2450);
  switch (stage) {
    case 1:  // Sport: hot pink tracksuit, ponytail, white sneakers
      l.name = "Sport";
      l.outfit = OutfitKind::Tracksuit;
      l.hair = HairStyle::Ponytail;
      l.hairColour = kAuburn;
      l.top = Rgba::Hex(0xFF3F8E);
      l.bottom = Rgba::Hex(0xE0307A);
      l.accent = Rgba::Hex(0xFFD23A);
      l.shoes = Rgba::Hex(0xFFFFFF);
      return l;
    case 2:  // Dress: coral pink dress with a white petticoat and a sky-blue sash
      l.name = "Dress";
      l.outfit = OutfitKind::Dress;
      l.hair = HairStyle::Neat;
      l.hairColour = kAuburn;
      l.top = Rgba::Hex(0xFF6F9C);
      l.bottom = Rgba::Hex(0xFFFFFF);
      l.accent = Rgba::Hex(0x52C7FF);
      l.shoes = Rgba::Hex(0xFFFFFF);
      return l;
    case 3:  // FinalView: glowing ice-blue ball gown, tiara, long gloves
      l.name = "FinalView";
      l.outfit = OutfitKind::BallGown;
      l.hair = HairStyle::Updo;
      l.hairColour = kAuburn;
      l.top = Rgba::Hex(0x45BFFF);
      l.bottom = Rgba::Hex(0x2A86E0);
      l.accent = Rgba::Hex(0xB8EBFF);
      l.shoes = Rgba::Hex(0xBFF4FF);
      // These three flags are set in this stage alone, just as smudges belongs to the Dirty look;
      // the other cases rely on their defaults.
      l.tiara = true;
      l.longGloves = true;
      l.glow = true;
      return l;
    default:  // Dirty: ragged grey-brown smock, messy hair, smudges
      l.name = "Dirty";
      l.outfit = OutfitKind::Rags;
      l.hair = HairStyle::Messy;
      l.hairColour = Rgba::Hex(0x7A5443);
      l.top = Rgba::Hex(0x9A8877);
      l.bottom = Rgba::Hex(0x6E5F52);
      l.accent = Rgba::Hex(0x7F9A8A);
      l.shoes = Rgba::Hex(0x6A4A36);
      l.smudges = true;
      return l;
  }
}

FigureLook GuardLook() {
  FigureLook l;
  l.name = "Guard";
  l.outfit = OutfitKind::Uniform;
  l.hair = HairStyle::None;
  l.skin = Rgba::Hex(0xF0C09C);
  l.hairColour = Rgba::Hex(0x3A2A20);
  l.top = Rgba::Hex(0xD8262E);
  l.bottom = Rgba::Hex(0x1E2544);
  l.accent = Rgba::Hex(0xFFC83D);
  l.shoes = Rgba::Hex(0x1A1A1E);
  l.eyes = Rgba::Hex(0x2A1E18);
  // The build is set apart from the colours. The guard is the tallest look here and the only one
  // to set hipWidth; his head scale is the smallest given.
  l.height = 1.85f;
  l.headScale = 0.92f;
  l.shoulderWidth = 1.18f;
  l.hipWidth = 1.05f;
  l.limbThickness = 1.1f;
  return l;
}

FigureLook PrinceLook() {
  FigureLook l;
  l.name = "Prince";
  l.outfit = OutfitKind::Suit;
  l.hair = HairStyle::Short;
  l.skin = Rgba::Hex(0xF7C9A8);
  l.hairColour = Rgba::Hex(0xF0B640);
  l.top = Rgba::Hex(0x2F56D6);
  l.bottom = Rgba::Hex(0xF4F1EA);
  l.accent = Rgba::Hex(0xE02848);
  l.shoes = Rgba::Hex(0x4A2C1C);
  l.eyes = Rgba::Hex(0x1E3A78);
  l.height = 1.82f;
  l.headScale = 0.95f;
  l.shoulderWidth = 1.15f;
  l.limbThickness = 1.05f;
  return l;
}

// Any int is a valid variant: gowns repeat every four, so 5 gives mint again. Shoes are not
// assigned and keep their default.
FigureLook DancerLook(int variant) {
  struct Palette {
    unsigned gown, under, accent, hair;
  };
  constexpr Palette kPalettes[] = {
      {0xB884FF, 0x8E5AE0, 0xF1E2FF, 0x3B2418},  // lavender
      {0x4FE0B0, 0x27B088, 0xDFFFF3, 0xF2C14E},  // mint
      {0xFFC446, 0xE89A1E, 0xFFF1C7, 0x6B3A1E},  // gold
      {0xFF6FAE, 0xE0488A, 0xFFE0EE, 0x1E1410},  // rose
  };
  const int n = static_cast<int>(std::size(kPalettes));
  // In C++ the remainder takes the sign of the variant, so n is added and the remainder taken
  // again: -1 gives -1, then 3, the rose palette, instead of an index before the array.
  const Palette& p = kPalettes[((variant % n) + n) % n];
  FigureLook l;
  l.name = "Dancer";
  l.outfit = OutfitKind::Gown;
  l.hair = HairStyle::Updo;
  // Testing for non-zero also catches negative odd variants, where the remainder is -1. With an
  // even number of palettes each gown always meets the same skin tone; an odd number would break
  // that pairing.
  l.skin = (variant % 2) ? Rgba::Hex(0xE8B48E) : kSkin;
  l.hairColour = Rgba::Hex(p.hair);
  l.top = Rgba::Hex(p.gown);
  l.bottom = Rgba::Hex(p.under);
  l.accent = Rgba::Hex(p.accent);
  l.eyes = Rgba::Hex(0x2E2240);
  l.height = 1.68f;
  return l;
}

// Skin, hair colour, eyes and proportions are left at the FigureLook defaults.
FigureLook WalkerLook() {
  FigureLook l;
  l.name = "Walker";
  l.outfit = OutfitKind::Plain;
  l.hair = HairStyle::Short;
  l.top = Rgba::Hex(0x35B6FF);
  l.bottom = Rgba::Hex(0x34447A);
  l.accent = Rgba::Hex(0xFFFFFF);
  l.shoes = Rgba::Hex(0xFF5A3C);
  return l;
}

}  // namespace content
