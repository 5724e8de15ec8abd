// The demo's cast, items and shots as pixel grids, each grid pixel drawn as a 2 x 2 block. A
// character sheet row is one picture number; its columns are the frames its animations show (the
// demo's animation set: 0 standing, 1 and 2 walking, 3 jumping, 4 attacking, 5 hurt, 6 and 7 flying),
// so a row whose character has fewer poses repeats them. Pictures face left: the program mirrors
// each cell for a character facing right.
#include "art.h"

#include "art_palette.h"
#include "canvas.h"

namespace kxbuild {

namespace {

// A grid with some of its rows replaced, from row `from` on: a frame that differs from another in a
// few rows only.
GRID WithRows(GRID g, std::size_t from, std::initializer_list<const char*> rows) {
  for (const char* r : rows) g.at(from++) = r;
  return g;
}

// The hero: a head, a body and legs, put together per pose.
// clang-format off
const GRID kHeroHead = {
    "......kkkkk.....",
    ".....khhhhhk....",
    "....khhhhhhhk...",
    "....khsssshhk...",
    "....kskssssHk...",
    ".....ksssssk....",
};
const GRID kHeroBody = {
    ".....krrrrrk....",
    "....kttttttrk...",
    "...ksttttttkRk..",
    "...kskyyyyyk.k..",
    "....kttttttk....",
};
const GRID kHeroBodyShoot = {
    ".....krrrrrk....",
    "kkkkkkttttttrk..",
    "k8sssstttttkRk..",
    "kkkkkkyyyyyk.k..",
    "....kttttttk....",
};
const GRID kHeroBodyHurt = {
    "..k..krrrrrk..k.",
    ".ksk.kttttttrksk",
    ".ksk.ktttttttksk",
    "..k..kyyyyyk..k.",
    "....kttttttk....",
};
const GRID kHeroLegsStand = {
    "....kttkttk.....",
    "....ktk.ktk.....",
    "....ktk.ktk.....",
    "...kbbk.kbbk....",
    "...kkkk.kkkk....",
};
const GRID kHeroLegsStride = {
    "...kttk.kttk....",
    "..ktk....ktk....",
    ".ktk......ktk...",
    "kbbk.....kbbk...",
    "kkkk.....kkkk...",
};
const GRID kHeroLegsPass = {
    "....kttttk......",
    ".....kttk.......",
    ".....ktk........",
    "....kbbbk.......",
    "....kkkkk.......",
};
const GRID kHeroLegsTuck = {
    "...kttttttk.....",
    "..kbbk..kttk....",
    "..kkkk...kbbk...",
    ".........kkkk...",
    "................",
};
const GRID kHeroHeadHurt = {
    "......kkkkk.....",
    ".....khhhhhk....",
    "....khhhhhhhk...",
    "....khsssshhk...",
    "....kskskssHk...",
    ".....kskksk.....",
};
// clang-format on

// A purple hooded spitter: waddles, and opens its mouth to spit.
const GRID kSpitterStand = {
    "................", "................", "................", "......kkkk......",
    "....kkppppkk....", "...kpppppppvk...", "..kpppppppppvk..", "..kpkeepppppvk..",
    "..kpkeeppppppk..", ".kppppppppppppk.", ".kpkkkkpppppppk.", ".kpPPPPkppppPpk.",
    ".kpppppppppPPpk.", "..kPPPPPPPPPPk..", "..kPk.kPk.kPPk..", "..kk..kk..kkk...",
};
const GRID kSpitterWalk = {
    "................", "................", "................", "................",
    "......kkkk......", "....kkppppkk....", "...kpppppppvk...", "..kpkeeppppppk..",
    "..kpkeepppppvk..", ".kppppppppppppk.", ".kpkkkkpppppppk.", ".kpPPPPkppppPpk.",
    ".kPPPPPPPPPPPPk.", "..kPPPPPPPPPPk..", ".kPk..kPk..kPk..", ".kk...kk...kk...",
};
const GRID kSpitterSpit = {
    "................", "................", "................", "......kkkk......",
    "....kkppppkk....", "...kpppppppvk...", "..kpppppppppvk..", "..kpkeepppppvk..",
    ".kkpkeeppppppk..", "k%%kpppppppppk..", "k^%kkkkppppppk..", "k%%kkkkpppppPk..",
    ".kkpppppppppPpk.", "..kPPPPPPPPPPk..", "..kPk.kPk.kPPk..", "..kk..kk..kkk...",
};

// An orange frog that leaps.
const GRID kFrogSit = {
    "................", "................", "................", "................",
    "................", "....kk....kk....", "...kakk..kkak...", "...kkekkkkekk...",
    "..kooooooooook..", ".kooooooooooook.", ".kOkkkkkooooook.", ".koaaaaakooooOk.",
    "..kaaaaaaooOOk..", ".kOOkaaaakOOOOk.", "kOOOkkkkkkOOOOk.", "kkkk......kkkk..",
};
const GRID kFrogCrouch = {
    "................", "................", "................", "................",
    "................", "................", "....kk....kk....", "...kakk..kkak...",
    "...kkekkkkekk...", "..kooooooooook..", ".kooooooooooook.", ".kOkkkkkooooook.",
    ".koaaaaaaooooOk.", "kOOOkaaaaakOOOOk", "kOOOOkkkkkOOOOOk", "kkkkk.....kkkkk.",
};
const GRID kFrogLeap = {
    "....kk....kk....", "...kakk..kkak...", "...kkekkkkekk...", "..kooooooooook..",
    ".kooooooooooook.", ".kOkkkkkooooook.", ".koaaaaakooooOk.", "..kaaaaaaaooOk..",
    "...kaaaaaaaOk...", "....kOOkkOOk....", "...kOOk..kOOk...", "...kOk....kOk...",
    "..kOk......kOk..", "..kOk......kOk..", ".kOOk......kOOk.", ".kkk........kkk.",
};

// A knight in grey armour with a red plume and a sword.
const GRID kKnightStand = {
    "........kkk.....", ".......krrrk....", "......kkrrkk....", ".....knnnnnnk...",
    ".....knkkknmk...", ".....knkekkmk...", ".....knnnnmmk...", ".k...kkmmmmkk...",
    "k5k.knnmmmmmmk..", "k5k.knmmmmmmmk..", "k5kknmmyyyymmk..", "kykkkkmmmmmmk...",
    ".k...kMMkkMMk...", ".....kMk..kMk...", "....kMMk.kMMk...", "....kkkk.kkkk...",
};
const GRID kKnightWalk = {
    "........kkk.....", ".......krrrk....", "......kkrrkk....", ".....knnnnnnk...",
    ".....knkkknmk...", ".....knkekkmk...", ".....knnnnmmk...", ".k...kkmmmmkk...",
    "k5k.knnmmmmmmk..", "k5k.knmmmmmmmk..", "k5kknmmyyyymmk..", "kykkkkmmmmmmk...",
    ".k..kMMk.kMMk...", "...kMMk...kMk...", "..kMMk....kMMk..", "..kkkk....kkkk..",
};
const GRID kKnightSwing = {
    "5k......kkk.....", "55k....krrrk....", ".55k..kkrrkk....", "..55kknnnnnnk...",
    "...5kknkkknmk...", "....kynkekkmk...", "....kkynnnmmk...", ".....kkmmmmkk...",
    "....knnmmmmmmk..", "....knmmmmmmmk..", "....knmyyyymmk..", ".....kmmmmmmk...",
    ".....kMMkkMMk...", ".....kMk..kMk...", "....kMMk.kMMk...", "....kkkk.kkkk...",
};

// A bat with yellow eyes, wings up and wings down.
const GRID kBatUp = {
    "................", "................", "kk............kk", "kxk..........kxk",
    "kxxk...kk...kxxk", "kxXxk.kxxk.kxXxk", "kxXxxkxxxxkxxXxk", ".kxXxkekekkxxXk.",
    "..kxxxxxxxxxxk..", "...kkxxxxxxkk...", ".....kXxxXk.....", "......k55k......",
    ".......kk.......", "................", "................", "................",
};
const GRID kBatDown = {
    "................", "................", "................", "................",
    "................", ".......kk.......", "......kxxk......", "....kkekekkk....",
    "..kkxxxxxxxxkk..", ".kxxXxxxxxxXxxk.", "kxxXxkxxxxkxXxxk", "kxXxk.kXXk.kxXxk",
    "kxxk...55...kxxk", "kxk....kk....kxk", "kk............kk", "................",
};

// A floating stone slab, and a wooden crate.
const GRID kSlab = {
    "kkkkkkkkkkkkkkkk", "k++++++++++++++k", "k+IIIIIIIIIIII+k", "kIIIJIIIIIJIIIIk",
    "kIIIIIIIIIIIIIJk", "kJJJJJJJJJJJJJJk", "kkkkkkkkkkkkkkkk", "...kk......kk...",
    "...kMk.....kMk..", "...kk......kk...", "................", "................",
    "................", "................", "................", "................",
};
const GRID kCrate = {
    "kkkkkkkkkkkkkkkk", "kQQQQQQQQQQQQQQk", "kQVVVVVVVVVVVVQk", "kQVWWWWWWWWWQVQk",
    "kQVQWWWWWWWQWVQk", "kQVWQWWWWWQWWVQk", "kQVWWQWWWQWWWVQk", "kQVWWWQWQWWWWVQk",
    "kQVWWWWQWWWWWVQk", "kQVWWWQWQWWWWVQk", "kQVWWQWWWQWWWVQk", "kQVWQWWWWWQWWVQk",
    "kQVQWWWWWWWQWVQk", "kQVVVVVVVVVVVVQk", "kQQQQQQQQQQQQQQk", "kkkkkkkkkkkkkkkk",
};

// The old guide in a green robe, with a staff; he lifts it to speak.
const GRID kSageStand = {
    "................", "......kkkk...k..", ".....kggggk.kYk.", "....kggggggkkYk.",
    "....kgssssgk.Yk.", "....kskssssk.Yk.", "....k5555sk.kYk.", "....k55555k.kYk.",
    "...kgg555ggkkYk.", "...kggg5ggggsYk.", "...kgiggggggkYk.", "...kgiggggggkYk.",
    "...kgiggggGgkYk.", "..kGgiggggGGkYk.", "..kGGGGGGGGGkYk.", "..kkkkkkkkkkkkk.",
};
const GRID kSageSpeak = {
    "...........kjk..", "......kkkk.kYk..", ".....kggggkkYk..", "....kggggggkYk..",
    "....kgssssgkYk..", "....kskssssYk...", "....k5k55sksk...", "....k55555kk....",
    "...kgg555ggk....", "...kggg5gggk....", "...kgiggggggk...", "...kgiggggggk...",
    "...kgiggggGgk...", "..kGgiggggGGk...", "..kGGGGGGGGGk...", "..kkkkkkkkkkk...",
};

// The keep's lord: a horned red demon, drawn twice the size by the stage.
const GRID kBossStand = {
    "..k..........k..", ".k5k..kkkk..k5k.", ".k55kkddddkk55k.", "..k5dddddddd5k..",
    "..kddkeddkedddk.", "..kdddddddddddk.", "..kdk5k5k5kdddk.", "..kddddddddddk..",
    ".kdddFFFFFFdddk.", "kddkdFFFFFFdkddk", "kdk.dFFFFFFd.kdk", "k5k.ddFFFFdd.k5k",
    ".k..kddddddk..k.", "....kDDkkDDk....", "...kDDDk.kDDDk..", "...kkkkk.kkkkk..",
};
const GRID kBossStomp = {
    "..k..........k..", ".k5k..kkkk..k5k.", ".k55kkddddkk55k.", "..k5dddddddd5k..",
    "..kddkeddkedddk.", "..kdddddddddddk.", "..kdk5k5k5kdddk.", "..kddddddddddk..",
    ".kdddFFFFFFdddk.", "kddkdFFFFFFdkddk", "kdk.dFFFFFFd.kdk", "k5k.ddFFFFdd.k5k",
    ".k..kddddddk..k.", "...kDDk..kDDk...", "..kDDDk...kDDk..", "..kkkkk...kkkk..",
};
const GRID kBossRoar = {
    "k............k..", "5k...kkkk...k5k.", "55kkkddddkk55k..", ".k5dddddddd5k...",
    ".kddkeddkeddk...", "kkddddddddddk...", "k%%kk5kk5kdddk..", "k^%%%%%%kddddk..",
    "kkkkkkkkkddddk..", "kdddFFFFFFdddk..", "kdkdFFFFFFdkddk.", "k5k.dFFFFFd.kdk.",
    ".k..kddddddk.k5k", "....kDDkkDDk..k.", "...kDDDk.kDDDk..", "...kkkkk.kkkkk..",
};
// His fall: slumped with his eyes shut, then flat on his back, his horns pointing the way he fell.
const GRID kBossSlump = {
    "................", "................", "................", "..k..........k..",
    ".k5k..kkkk..k5k.", ".k55kkddddkk55k.", "..k5dddddddd5k..", "..kddkkddkkddk..",
    "..kdddddddddddk.", "..kdk5k5k5kdddk.", ".kdddddddddddk..", "kddkdFFFFFFdkddk",
    "k5k.dFFFFFFd.k5k", ".k.kDDFFFFDDk.k.", "...kDDDkkDDDk...", "...kkkkkkkkkk...",
};
const GRID kBossLying = {
    "................", "................", "................", "................",
    "................", "....kkddkkkkk55k", "kk....kddddd55k.", "kDkkdddddkdddk..",
    "kDDddFFFd5dkdk..", "kDDdFFFFdkdkddk.", "kkkdFFFFd5ddddk.", "kkDdFFFFd5dkddk.",
    "kDDddFFFdkdkdk..", "kDkkdddddddddk..", "kD....kddddd55k.", "kk..kkddkdddk55k",
};

// Items, two frames each.
const GRID kCoinA = {
    "................", "................", "......kkkk......", ".....kjjjjk.....",
    "....kjyyyyyk....", "...kjyyjjyyYk...", "...kjyjyyYyYk...", "...kjyjyyYyYk...",
    "...kjyjyyYyYk...", "...kjyjyyYyYk...", "...kjyyYYyyYk...", "....kyyyyyYk....",
    ".....kYYYYk.....", "......kkkk......", "................", "................",
};
const GRID kCoinB = {
    "................", "................", ".......kk.......", "......kjjk......",
    "......kjyk......", ".....kjyyYk.....", ".....kjjyYk.....", ".....kjjyYk.....",
    ".....kjjyYk.....", ".....kjjyYk.....", ".....kjyyYk.....", "......kyyk......",
    "......kYYk......", ".......kk.......", "................", "................",
};
const GRID kHeartA = {
    "................", "................", "................", "...kkk....kkk...",
    "..klllk..kcclk..", ".klwllckkccccck.", ".kllccccccccccCk", ".kllccccccccccCk",
    ".klccccccccccCk.", "..kcccccccccCk..", "...kcccccccCk...", "....kcccccCk....",
    ".....kcccCk.....", "......kcCk......", ".......kk.......", "................",
};
const GRID kHeartB = {
    "................", "................", "................", "................",
    "....kkk..kkk....", "...kllckkcclk...", "..klwlccccccck..", "..kllccccccccCk.",
    "..klcccccccccCk.", "...kcccccccCk...", "....kcccccCk....", ".....kcccCk.....",
    "......kcCk......", ".......kk.......", "................", "................",
};
const GRID kFlagA = {
    "..kk............", "..kyk...........", "..kykkkkkkk.....", "..kykrrrrrrkk...",
    "..kykrrwwrrrrkk.", "..kykrwrrwrrrrrk", "..kykrrwwrrrrkk.", "..kykrrrrrrkk...",
    "..kykkkkkkk.....", "..kYk...........", "..kYk...........", "..kYk...........",
    "..kYk...........", ".kYYYk..........", "k++++Ik.........", "kkkkkkk.........",
};
const GRID kFlagB = {
    "..kk............", "..kyk.....kk....", "..kykkkkkkrrkk..", "..kykrrrrrrrrrk.",
    "..kykrrwwrrrrrk.", "..kykrwrrwrrrk..", "..kykrrwwrrrrrk.", "..kykkkrrrrrrrk.",
    "..kyk..kkkkkkk..", "..kYk...........", "..kYk...........", "..kYk...........",
    "..kYk...........", ".kYYYk..........", "k++++Ik.........", "kkkkkkk.........",
};
const GRID kPotionA = {
    "................", "................", "......kkkk......", "......kWWk......",
    "......kkkk......", ".......kk.......", "......k55k......", ".....k5555k.....",
    "....k5EEEEEk....", "...k5EBEEEEAk...", "...k5EBEEEEAk...", "...k5EEEEEEAk...",
    "...k5EEEEEEAk...", "....kAAAAAAk....", ".....kkkkkk.....", "................",
};
const GRID kPotionB = {
    "................", "................", "......kkkk......", "......kWWk......",
    "......kkkk......", ".......kk.......", "......k55k......", ".....k5555k.....",
    "....k5BEEEEk....", "...k5BBEEEEAk...", "...k5EEEEEEAk...", "...k5EEEEEEAk...",
    "...k5EEEEEEAk...", "....kAAAAAAk....", ".....kkkkkk.....", "................",
};
const GRID kGemA = {
    "................", "................", "................", "......kkkk......",
    ".....k8887k.....", "....k887777k....", "...k88877776k...", "..kkkkkkkkkkkk..",
    "...k8777776k....", "....k877776k....", ".....k8776k.....", "......k76k......",
    ".......kk.......", "................", "................", "................",
};
// The gem with a glint over it.
const GRID kGemB = WithRows(kGemA, 1, {"........w.......", ".......www......", "......kkkkw....."});
// An extra life: the hero's head, as the status bar's lives counter shows it, with his scarf.
const GRID kLifeA = {
    "................", "....kkkkkkkk....", "...khhhhhhhHk...", "..khhhhhhhhhHk..",
    "..khhhhhhhhhhk..", "..khsssssssshk..", "..kssssssssssk..", "..ksskssssksSk..",
    "..ksskssssksSk..", "..kzssssssssSk..", "...ksssSSsssk...", "....kssssssk....",
    "...krrrrrrrrk...", "...kRRRRRRRRk...", "....kkkkkkkk....", "................",
};
// The head with a glint beside it.
const GRID kLifeB = WithRows(kLifeA, 0, {".............w..", "....kkkkkkkk.www", "...khhhhhhhHk.w."});

// Shots: 8 x 8 grids in 16-pixel cells, two frames.
const GRID kBoltA = {"..kkkk..", ".k7887k.", "k788887k", "k788887k", ".k7887k.", "..kkkk..", "........", "........"};
const GRID kBoltB = {"...kk...", "..k88k..", ".k8888k.", ".k8888k.", "..k88k..", "...kk...", "........", "........"};
const GRID kFireA = {"..k!!k..", ".k%^^%k.", "k%^^^^%k", "k%^^^^%k", ".k%^^%k.", "..k!!k..", "........", "........"};
const GRID kFireB = {".k!..!k.", "k%%!!%%k", "!%^^^^%!", "!%^^^^%!", "k%%!!%%k", ".k!..!k.", "........", "........"};

// The hero seen from the front and from behind, for the world map's walker.
const GRID kHeroFront = {
    ".....kkkkkk.....", "....khhhhhhk....", "...khhhhhhhhk...", "...khssssssHk...",
    "...kskssssksk...", "....kssssssk....", ".....krrrrk.....", "...kkttrrttkk...",
    "..ksktttttttksk.", "..kskyyyyyyyksk.", "...kkttttttkk...", "....kttkkttk....",
    "....ktk..ktk....", "...kbbk..kbbk...", "...kkkk..kkkk...", "................",
};
const GRID kHeroBack = {
    ".....kkkkkk.....", "....khhhhhhk....", "...khhhhhhhhk...", "...khhhhhhhhk...",
    "...khhhhhhhhk...", "....khhhhhhk....", ".....krrrrk.....", "...kkttttttkk...",
    "..ksktttRtttksk.", "..kskyyyRyyyksk.", "...kkttttttkk...", "....kttkkttk....",
    "....ktk..ktk....", "...kbbk..kbbk...", "...kkkk..kkkk...", "................",
};
// Both walking frames of the front and back views lift the right foot.
const GRID kHeroFrontStep = WithRows(kHeroFront, 12, {"....ktk..kbbk...", "...kbbk..kkkk...", "...kkkk........."});
const GRID kHeroBackStep = WithRows(kHeroBack, 12, {"....ktk..kbbk...", "...kbbk..kkkk...", "...kkkk........."});
// Status icons, 8 x 8 grids drawn at twice their size: a coin, a heart, a star and the hero's head.
const GRID kIconCoin = {"..kkkk..", ".kjyyyk.", "kjyjyyYk", "kjyjyyYk", "kjyjyyYk", "kjyyyyYk", ".kYYYYk.", "..kkkk.."};
const GRID kIconHeart = {".kk..kk.", "klckcclk", "kccccccC", "kccccccC",
                         ".kccccCk", "..kccCk.", "...kCk..", "....k..."};
const GRID kIconStar = {"...kk...", "...kyk..", "kkkkykkk", "kjyyyyYk", ".kjyyYk.", ".kyykyk.", "kyYk.kYk", "kkk...kk"};
const GRID kIconHead = {".kkkkkk.", "khhhhhhk", "khsssshk", "kskssksk", "kssssssk", ".kssssk.", "..krrk..", "..kkkk.."};
// The mark beside a ranking row or result line the player has just reached: a gold arrow pointing at it.
const GRID kIconArrow = {"...kk...", "...kjk..", "kkkkjyk.", "kjjjyyyk",
                         "kyyyyyYk", "kkkkyYk.", "...kYk..", "...kk..."};

void Cell(cCanvas& c, int col, int row, const GRID& g) { c.Grid(col * kCell, row * kCell, g, 2); }

void Hero(cCanvas& c, int col, const GRID& head, const GRID& body, const GRID& legs) {
  const int x = col * kCell, y = kHeroRow * kCell;
  c.Grid(x, y, head, 2);
  c.Grid(x, y + 12, body, 2);
  c.Grid(x, y + 22, legs, 2);
}

// The same picture in every frame column of a row.
void Row(cCanvas& c, int row, const GRID& g) {
  for (int col = 0; col < kFrameColumns; ++col) Cell(c, col, row, g);
}
// A row from its poses: standing, the two walking frames, jumping, attacking, hurt, the two flying.
void Row(cCanvas& c, int row, const GRID* const (&poses)[kFrameColumns]) {
  for (int col = 0; col < kFrameColumns; ++col) Cell(c, col, row, *poses[col]);
}

// A cell's picture in reds and whites, so that a hit reads at a glance.
void Flash(cCanvas& c, int col, int row) {
  const int x = col * kCell, y = row * kCell;
  for (const auto& [from, to] :
       {std::pair{P_PURPLE, P_SCARF_L}, std::pair{P_PURPLE_D, P_SCARF}, std::pair{P_PURPLE_L, P_WHITE},
        std::pair{P_ORANGE, P_SCARF_L}, std::pair{P_ORANGE_D, P_SCARF}, std::pair{P_ORANGE_L, P_WHITE},
        std::pair{P_METAL, P_SCARF_L}, std::pair{P_METAL_D, P_SCARF}, std::pair{P_METAL_L, P_WHITE},
        std::pair{P_BAT, P_SCARF_L}, std::pair{P_BAT_D, P_SCARF}, std::pair{P_BOSS, P_SCARF_L},
        std::pair{P_BOSS_D, P_SCARF}, std::pair{P_BOSS_BELLY, P_WHITE}})
    c.Recolour(x, y, kCell, kCell, from, to);
}

// A hurt frame: the picture flashing.
void Hurt(cCanvas& c, int row, const GRID& g) {
  Cell(c, kHurtColumn, row, g);
  Flash(c, kHurtColumn, row);
}

}  // namespace

void DrawStatusIcons(cCanvas& c, int x, int y) {
  const GRID* icons[5] = {&kIconCoin, &kIconCoin, &kIconHeart, &kIconStar, &kIconHead};
  for (int i = 0; i < 5; ++i) c.Grid(x + 16 * i, y, *icons[i], 2);
}

void DrawLifeIcon(cCanvas& c, int x, int y) { c.Grid(x, y, kIconHead, 2); }

void DrawNewResultMark(cCanvas& c, int x, int y) { c.Grid(x, y, kIconArrow, 2); }

void DrawMapWalker(cCanvas& c, int x, int y, int facing, int frame) {
  switch (facing) {
    case 0: c.Grid(x, y, frame ? kHeroFrontStep : kHeroFront, 2); break;
    case 1: c.Grid(x, y, frame ? kHeroBackStep : kHeroBack, 2); break;
    default: {
      // Sideways: the stage picture's walking frames, facing left as drawn or mirrored for right.
      const bool right = facing == 3;
      c.Grid(x, y, kHeroHead, 2, right);
      c.Grid(x, y + 12, kHeroBody, 2, right);
      c.Grid(x, y + 22, frame ? kHeroLegsStride : kHeroLegsStand, 2, right);
    }
  }
}

PICTURE MakeCharacterSheet() {
  cCanvas c(kFrameColumns * 2 * kCell, 15 * kCell, P_CLEAR);
  // The hero.
  Hero(c, 0, kHeroHead, kHeroBody, kHeroLegsStand);
  Hero(c, 1, kHeroHead, kHeroBody, kHeroLegsStride);
  Hero(c, 2, kHeroHead, kHeroBody, kHeroLegsPass);
  Hero(c, 3, kHeroHead, kHeroBodyHurt, kHeroLegsTuck);
  Hero(c, 4, kHeroHead, kHeroBodyShoot, kHeroLegsStand);
  Hero(c, kHurtColumn, kHeroHeadHurt, kHeroBodyHurt, kHeroLegsStride);
  c.Recolour(kHurtColumn * kCell, kHeroRow * kCell, kCell, kCell, P_TUNIC, P_SCARF_L);
  c.Recolour(kHurtColumn * kCell, kHeroRow * kCell, kCell, kCell, P_TUNIC_D, P_SCARF);
  Hero(c, 6, kHeroHead, kHeroBody, kHeroLegsTuck);
  Hero(c, 7, kHeroHead, kHeroBody, kHeroLegsTuck);

  Row(c, kSpitterRow,
      {&kSpitterStand, &kSpitterWalk, &kSpitterStand, &kSpitterWalk, &kSpitterSpit, &kSpitterStand, &kSpitterStand,
       &kSpitterWalk});
  Hurt(c, kSpitterRow, kSpitterStand);
  Row(c, kFrogRow, {&kFrogSit, &kFrogCrouch, &kFrogSit, &kFrogLeap, &kFrogCrouch, &kFrogSit, &kFrogLeap, &kFrogLeap});
  Hurt(c, kFrogRow, kFrogSit);
  Row(c, kKnightRow,
      {&kKnightStand, &kKnightWalk, &kKnightStand, &kKnightWalk, &kKnightSwing, &kKnightStand, &kKnightStand,
       &kKnightWalk});
  Hurt(c, kKnightRow, kKnightStand);
  Row(c, kBatRow, {&kBatUp, &kBatDown, &kBatUp, &kBatDown, &kBatDown, &kBatUp, &kBatUp, &kBatDown});
  Hurt(c, kBatRow, kBatDown);
  Row(c, kSlabRow, kSlab);
  Row(c, kCrateRow, kCrate);
  Row(c, kSageRow,
      {&kSageStand, &kSageStand, &kSageSpeak, &kSageSpeak, &kSageSpeak, &kSageStand, &kSageStand, &kSageStand});
  Row(c, kBossRow,
      {&kBossStand, &kBossStomp, &kBossStand, &kBossRoar, &kBossRoar, &kBossStand, &kBossStand, &kBossStomp});
  Hurt(c, kBossRow, kBossStand);
  // The lord's fall, in the frames its animation set steps through: the hit's flash, the slump, and
  // lying from then on.
  Cell(c, kStaggerColumn, kFallenLordRow, kBossStand);
  Flash(c, kStaggerColumn, kFallenLordRow);
  Cell(c, kSlumpColumn, kFallenLordRow, kBossSlump);
  for (int col = kLyingColumn; col < kFrameColumns; ++col) Cell(c, col, kFallenLordRow, kBossLying);
  // The right half of the sheet: the same rows once more, for sub-numbers that start there.
  const PICTURE left = c.Take();
  cCanvas sheet(left.w, left.h, P_CLEAR);
  sheet.Paste(0, 0, left);
  for (int y = 0; y < left.h; ++y)
    for (int x = 0; x < left.w / 2; ++x)
      sheet.Put(left.w / 2 + x, y, left.ix[static_cast<std::size_t>(y) * left.w + x]);
  return sheet.Take();
}

PICTURE MakeItemSheet() {
  cCanvas c(64, 15 * kCell, P_CLEAR);
  const struct {
    int row;
    const GRID *a, *b;
  } items[] = {{kCoinItem, &kCoinA, &kCoinB},       {kHeartItem, &kHeartA, &kHeartB}, {kGoalItem, &kFlagA, &kFlagB},
               {kPotionItem, &kPotionA, &kPotionB}, {kGemItem, &kGemA, &kGemB},       {kLifeItem, &kLifeA, &kLifeB}};
  for (const auto& i : items) {
    c.Grid(0, i.row * kCell, *i.a, 2);
    c.Grid(kCell, i.row * kCell, *i.b, 2);
  }
  return c.Take();
}

PICTURE MakeItemMiniSheet() {
  // The items' first frames at half size: every other pixel of the grid.
  cCanvas c(32, 15 * 16, P_CLEAR);
  const struct {
    int row;
    const GRID* g;
  } items[] = {{kCoinItem, &kCoinA},     {kHeartItem, &kHeartA}, {kGoalItem, &kFlagA},
               {kPotionItem, &kPotionA}, {kGemItem, &kGemA},     {kLifeItem, &kLifeA}};
  for (const auto& i : items) c.Grid(0, i.row * 16, *i.g, 1);
  return c.Take();
}

PICTURE MakeShotSheet() {
  // 16-pixel cells, two frames side by side, one shot picture a row.
  cCanvas c(64, 64, P_CLEAR);
  c.Grid(0, 16 * kBoltShot, kBoltA, 2);
  c.Grid(16, 16 * kBoltShot, kBoltB, 2);
  c.Grid(0, 16 * kFireShot, kFireA, 2);
  c.Grid(16, 16 * kFireShot, kFireB, 2);
  return c.Take();
}

}  // namespace kxbuild
