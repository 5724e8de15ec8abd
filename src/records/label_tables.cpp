/*
 * Holds fixed display texts in arrays addressed by position, so a row may be reworded but not
 * moved. Each array's size counts its closing empty entry. An initialiser list that is too long
 * does not compile, but one that is too short does: empty strings fill the tail, and every text
 * after the lost row moves down by one number. FontName turns a number into a face name without
 * indexing outside its table.
 */
#include "records/label_tables.h"

#include "app/sjis_literal.h"

// Shift-JIS bytes, as the System record stores and the font layer looks them up.

const std::array<std::string, 123> FontNameTable = {
    "System",
    "Terminal",
    "FixedSys",
    "Roman",
    "Script",
    "Modern",
    "Small Fonts",
    "MS Serif",
    "WST_Czec",
    "WST_Engl",
    "WST_Fren",
    "WST_Germ",
    "WST_Ital",
    "WST_Span",
    "WST_Swed",
    "Courier",
    "MS Sans Serif",
    "Marlett",
    "Arial",
    "Arial CE",
    "Arial CYR",
    "Arial Greek",
    "Arial TUR",
    "Arial Baltic",
    "Courier New",
    "Courier New CE",
    "Courier New CYR",
    "Courier New Greek",
    "Courier New TUR",
    "Courier New Baltic",
    "Lucida Console",
    "Lucida Sans Unicode",
    "Times New Roman",
    "Times New Roman CE",
    "Times New Roman CYR",
    "Times New Roman Greek",
    "Times New Roman TUR",
    "Times New Roman Baltic",
    "Wingdings",
    "Symbol",
    "Verdana",
    "Arial Black",
    "Comic Sans MS",
    "Impact",
    "Georgia",
    "Franklin Gothic Medium",
    "Palatino Linotype",
    "Tahoma",
    "Trebuchet MS",
    "Webdings",
    "Estrangelo Edessa",
    "Gautami",
    "Latha",
    "Mangal",
    "MV Boli",
    "Raavi",
    "Shruti",
    "Tunga",
    "Sylfaen",
    "ＭＳ ゴシック"_sjis,    // 59 ＭＳ ゴシック
    "ＭＳ Ｐゴシック"_sjis,  // 60 ＭＳ Ｐゴシック
    "MS UI Gothic",
    "ＭＳ 明朝"_sjis,    // 62 ＭＳ 明朝
    "ＭＳ Ｐ明朝"_sjis,  // 63 ＭＳ Ｐ明朝
    "Microsoft Sans Serif",
    "Gulim",
    "GulimChe",
    "Dotum",
    "DotumChe",
    "Batang",
    "BatangChe",
    "Gungsuh",
    "GungsuhChe",
    "SimSun",
    "NSimSun",
    "SimSun-PUA",
    "SimHei",
    "MingLiU",
    "PMingLiU",
    "Arial Narrow",
    "Book Antiqua",
    "Bookman Old Style",
    "Century",
    "Century Gothic",
    "Garamond",
    "MS Outlook",
    "HGｺﾞｼｯｸE"_sjis,          // 86 HGｺﾞｼｯｸE
    "HGPｺﾞｼｯｸE"_sjis,         // 87 HGPｺﾞｼｯｸE
    "HGSｺﾞｼｯｸE"_sjis,         // 88 HGSｺﾞｼｯｸE
    "HG丸ｺﾞｼｯｸM-PRO"_sjis,    // 89 HG丸ｺﾞｼｯｸM-PRO
    "HG創英角ｺﾞｼｯｸUB"_sjis,   // 90 HG創英角ｺﾞｼｯｸUB
    "HGP創英角ｺﾞｼｯｸUB"_sjis,  // 91 HGP創英角ｺﾞｼｯｸUB
    "HGS創英角ｺﾞｼｯｸUB"_sjis,  // 92 HGS創英角ｺﾞｼｯｸUB
    "HG創英角ﾎﾟｯﾌﾟ体"_sjis,   // 93 HG創英角ﾎﾟｯﾌﾟ体
    "HGP創英角ﾎﾟｯﾌﾟ体"_sjis,  // 94 HGP創英角ﾎﾟｯﾌﾟ体
    "HGS創英角ﾎﾟｯﾌﾟ体"_sjis,  // 95 HGS創英角ﾎﾟｯﾌﾟ体
    "HG正楷書体-PRO"_sjis,    // 96 HG正楷書体-PRO
    "InMusicSym",
    "Kartika",
    "Vrinda",
    "メイリオ"_sjis,  // 100 メイリオ
    "MT Extra",
    "HGｺﾞｼｯｸM"_sjis,          // 102 HGｺﾞｼｯｸM
    "HGPｺﾞｼｯｸM"_sjis,         // 103 HGPｺﾞｼｯｸM
    "HGSｺﾞｼｯｸM"_sjis,         // 104 HGSｺﾞｼｯｸM
    "HG行書体"_sjis,          // 105 HG行書体
    "HGP行書体"_sjis,         // 106 HGP行書体
    "HGS行書体"_sjis,         // 107 HGS行書体
    "HG教科書体"_sjis,        // 108 HG教科書体
    "HGP教科書体"_sjis,       // 109 HGP教科書体
    "HGS教科書体"_sjis,       // 110 HGS教科書体
    "HG明朝B"_sjis,           // 111 HG明朝B
    "HGP明朝B"_sjis,          // 112 HGP明朝B
    "HGS明朝B"_sjis,          // 113 HGS明朝B
    "HG明朝E"_sjis,           // 114 HG明朝E
    "HGP明朝E"_sjis,          // 115 HGP明朝E
    "HGS明朝E"_sjis,          // 116 HGS明朝E
    "HG創英ﾌﾟﾚｾﾞﾝｽEB"_sjis,   // 117 HG創英ﾌﾟﾚｾﾞﾝｽEB
    "HGP創英ﾌﾟﾚｾﾞﾝｽEB"_sjis,  // 118 HGP創英ﾌﾟﾚｾﾞﾝｽEB
    "HGS創英ﾌﾟﾚｾﾞﾝｽEB"_sjis,  // 119 HGS創英ﾌﾟﾚｾﾞﾝｽEB
    "OCRB",
    "Sydnie",
    "",
};

// Index 0 is no decoration, 1 a shadow, 2 an outline.
const std::array<std::string, 4> TextDecorationLabels = {
    "なし"_sjis,
    "影"_sjis,
    "縁"_sjis,
    "",
};

// Index 0 puts speed first, index 1 compatibility.
const std::array<std::string, 3> SpeedModeLabels = {
    "速度重視"_sjis,
    "互換性重視"_sjis,
    "",
};

// The two patterns differ in one field: index 0 uses the stage's file name, index 1 the stage's
// own name.
const std::array<std::string, 3> ReplayNameLabels = {
    "[年]_[月日]_[時分秒]_[ステージファイル名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]"_sjis,
    "[年]_[月日]_[時分秒]_[ステージ名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]"_sjis,
    "",
};

// Index 0 is 8-bit colour with a palette, index 1 is 24-bit colour without one.
const std::array<std::string, 3> ColourModeLabels = {
    "256色(8bit) カラーパレットあり"_sjis,
    "1677万色(24bit) カラーパレットなし"_sjis,
    "",
};

// Deepest first, so the index is not the depth: 0 is 32 bits, 1 is 16, 2 is 8. The counts cover
// only the bits that carry colour: 2 to the 24th is about 16.77 million, 2 to the 15th is 32768.
const std::array<std::string, 4> FullDepth3Labels = {
    "32bit(1677万色)"_sjis,
    "16bit(32768色)"_sjis,
    "8bit(256色)"_sjis,
    "",
};

// The first two entries match FullDepth3Labels, so 0 and 1 mean the same depth in both; index 2 is
// 8 bits there but the closing entry here.
const std::array<std::string, 3> FullDepth2Labels = {
    "32bit(1677万色)"_sjis,
    "16bit(32768色)"_sjis,
    "",
};

// clang-format off
const std::array<std::string, 9> CharaVarLabels = {
    "1 キャラ変数-1"_sjis,
    "2 キャラ変数-2"_sjis,
    "3 キャラ変数-3"_sjis,
    "4 キャラ変数-4"_sjis,
    "5 キャラ変数-5"_sjis,
    "6 キャラ変数-6"_sjis,
    "7 キャラ変数-7"_sjis,
    "8 キャラ変数-8"_sjis,
    "",
};
// clang-format on

const std::array<std::string, 3> FlowVarLabels = {
    "1 フロー変数A"_sjis,
    "2 フロー変数B"_sjis,
    "",
};

// clang-format off
const std::array<std::string, 8> OperatorLabels = {
    "＝"_sjis,
    "＋"_sjis,
    "－"_sjis,
    "×"_sjis,
    "÷"_sjis,
    "÷ X の余り"_sjis,
    "X ％"_sjis,
    "",
};
// clang-format on

// clang-format off
const std::array<std::string, 9> CompareLabels = {
    "である"_sjis,
    "でない"_sjis,
    "以上"_sjis,
    "以下"_sjis,
    "より上"_sjis,
    "より下"_sjis,
    "の倍数である"_sjis,
    "の倍数でない"_sjis,
    "",
};
// clang-format on

const std::array<std::string, 3> ThenLabels = {
    "なら"_sjis,
    "でないなら"_sjis,
    "",
};

// Takes any int. The reference points into the constant table, so nothing is copied. The last
// valid index, 122, gives the same empty name as -1 or 123.
const std::string& FontName(int index) {
  // Out of the table: the closing empty name, which leaves the choice of face to the font layer.
  if (index < 0 || index >= static_cast<int>(FontNameTable.size())) return FontNameTable.back();
  // The cast follows the test because a negative index would become a huge unsigned one. Index 59
  // gives ＭＳ ゴシック.
  return FontNameTable[static_cast<std::size_t>(index)];
}
