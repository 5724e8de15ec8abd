#include "records/label_tables.h"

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
    "\x82l\x82r \x83S\x83V\x83" "b\x83N",  // 59 ＭＳ ゴシック
    "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N",  // 60 ＭＳ Ｐゴシック
    "MS UI Gothic",
    "\x82l\x82r \x96\xBE\x92\xA9",  // 62 ＭＳ 明朝
    "\x82l\x82r \x82o\x96\xBE\x92\xA9",  // 63 ＭＳ Ｐ明朝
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
    "HG\xBA\xDE\xBC\xAF\xB8" "E",  // 86 HGｺﾞｼｯｸE
    "HGP\xBA\xDE\xBC\xAF\xB8" "E",  // 87 HGPｺﾞｼｯｸE
    "HGS\xBA\xDE\xBC\xAF\xB8" "E",  // 88 HGSｺﾞｼｯｸE
    "HG\x8A\xDB\xBA\xDE\xBC\xAF\xB8M-PRO",  // 89 HG丸ｺﾞｼｯｸM-PRO
    "HG\x91n\x89p\x8Ap\xBA\xDE\xBC\xAF\xB8UB",  // 90 HG創英角ｺﾞｼｯｸUB
    "HGP\x91n\x89p\x8Ap\xBA\xDE\xBC\xAF\xB8UB",  // 91 HGP創英角ｺﾞｼｯｸUB
    "HGS\x91n\x89p\x8Ap\xBA\xDE\xBC\xAF\xB8UB",  // 92 HGS創英角ｺﾞｼｯｸUB
    "HG\x91n\x89p\x8Ap\xCE\xDF\xAF\xCC\xDF\x91\xCC",  // 93 HG創英角ﾎﾟｯﾌﾟ体
    "HGP\x91n\x89p\x8Ap\xCE\xDF\xAF\xCC\xDF\x91\xCC",  // 94 HGP創英角ﾎﾟｯﾌﾟ体
    "HGS\x91n\x89p\x8Ap\xCE\xDF\xAF\xCC\xDF\x91\xCC",  // 95 HGS創英角ﾎﾟｯﾌﾟ体
    "HG\x90\xB3\x9E\xB2\x8F\x91\x91\xCC-PRO",  // 96 HG正楷書体-PRO
    "InMusicSym",
    "Kartika",
    "Vrinda",
    "\x83\x81\x83" "C\x83\x8A\x83I",  // 100 メイリオ
    "MT Extra",
    "HG\xBA\xDE\xBC\xAF\xB8M",  // 102 HGｺﾞｼｯｸM
    "HGP\xBA\xDE\xBC\xAF\xB8M",  // 103 HGPｺﾞｼｯｸM
    "HGS\xBA\xDE\xBC\xAF\xB8M",  // 104 HGSｺﾞｼｯｸM
    "HG\x8Ds\x8F\x91\x91\xCC",  // 105 HG行書体
    "HGP\x8Ds\x8F\x91\x91\xCC",  // 106 HGP行書体
    "HGS\x8Ds\x8F\x91\x91\xCC",  // 107 HGS行書体
    "HG\x8B\xB3\x89\xC8\x8F\x91\x91\xCC",  // 108 HG教科書体
    "HGP\x8B\xB3\x89\xC8\x8F\x91\x91\xCC",  // 109 HGP教科書体
    "HGS\x8B\xB3\x89\xC8\x8F\x91\x91\xCC",  // 110 HGS教科書体
    "HG\x96\xBE\x92\xA9" "B",  // 111 HG明朝B
    "HGP\x96\xBE\x92\xA9" "B",  // 112 HGP明朝B
    "HGS\x96\xBE\x92\xA9" "B",  // 113 HGS明朝B
    "HG\x96\xBE\x92\xA9" "E",  // 114 HG明朝E
    "HGP\x96\xBE\x92\xA9" "E",  // 115 HGP明朝E
    "HGS\x96\xBE\x92\xA9" "E",  // 116 HGS明朝E
    "HG\x91n\x89p\xCC\xDF\xDA\xBE\xDE\xDD\xBD" "EB",  // 117 HG創英ﾌﾟﾚｾﾞﾝｽEB
    "HGP\x91n\x89p\xCC\xDF\xDA\xBE\xDE\xDD\xBD" "EB",  // 118 HGP創英ﾌﾟﾚｾﾞﾝｽEB
    "HGS\x91n\x89p\xCC\xDF\xDA\xBE\xDE\xDD\xBD" "EB",  // 119 HGS創英ﾌﾟﾚｾﾞﾝｽEB
    "OCRB",
    "Sydnie",
    "",
};

const std::array<std::string, 4> TextDecorationLabels = {
    "\x82\xC8\x82\xB5",  // なし
    "\x89" "e",  // 影
    "\x89\x8F",  // 縁
    "",
};

const std::array<std::string, 3> SpeedModeLabels = {
    "\x91\xAC\x93x\x8F" "d\x8E\x8B",  // 速度重視
    "\x8C\xDD\x8A\xB7\x90\xAB\x8F" "d\x8E\x8B",  // 互換性重視
    "",
};

const std::array<std::string, 3> ReplayNameLabels = {
    "[\x94N]_[\x8C\x8E\x93\xFA]_[\x8E\x9E\x95\xAA\x95" "b]_[\x83X\x83" "e\x81[\x83W\x83t\x83@\x83" "C\x83\x8B\x96\xBC]_[\x83o\x83\x8A\x83G\x81[\x83V\x83\x87\x83\x93\x82\xCC\x95\xCF\x90\x94\x94\xD4\x8D\x86]_[\x83o\x83\x8A\x83G\x81[\x83V\x83\x87\x83\x93\x82\xCC\x92l]_[\x83X\x83" "e\x81[\x83W\x83N\x83\x8A\x83" "A\x82\xB5\x82\xBD\x82\xA9]",  // [年]_[月日]_[時分秒]_[ステージファイル名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]
    "[\x94N]_[\x8C\x8E\x93\xFA]_[\x8E\x9E\x95\xAA\x95" "b]_[\x83X\x83" "e\x81[\x83W\x96\xBC]_[\x83o\x83\x8A\x83G\x81[\x83V\x83\x87\x83\x93\x82\xCC\x95\xCF\x90\x94\x94\xD4\x8D\x86]_[\x83o\x83\x8A\x83G\x81[\x83V\x83\x87\x83\x93\x82\xCC\x92l]_[\x83X\x83" "e\x81[\x83W\x83N\x83\x8A\x83" "A\x82\xB5\x82\xBD\x82\xA9]",  // [年]_[月日]_[時分秒]_[ステージ名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]
    "",
};

const std::array<std::string, 3> ColourModeLabels = {
    "256\x90" "F(8bit) \x83J\x83\x89\x81[\x83p\x83\x8C\x83" "b\x83g\x82\xA0\x82\xE8",  // 256色(8bit) カラーパレットあり
    "1677\x96\x9C\x90" "F(24bit) \x83J\x83\x89\x81[\x83p\x83\x8C\x83" "b\x83g\x82\xC8\x82\xB5",  // 1677万色(24bit) カラーパレットなし
    "",
};

const std::array<std::string, 4> FullDepth3Labels = {
    "32bit(1677\x96\x9C\x90" "F)",  // 32bit(1677万色)
    "16bit(32768\x90" "F)",  // 16bit(32768色)
    "8bit(256\x90" "F)",  // 8bit(256色)
    "",
};

const std::array<std::string, 3> FullDepth2Labels = {
    "32bit(1677\x96\x9C\x90" "F)",  // 32bit(1677万色)
    "16bit(32768\x90" "F)",  // 16bit(32768色)
    "",
};

const std::array<std::string, 9> CharaVarLabels = {
    "1 \x83L\x83\x83\x83\x89\x95\xCF\x90\x94-1",  // 1 キャラ変数-1
    "2 \x83L\x83\x83\x83\x89\x95\xCF\x90\x94-2",  // 2 キャラ変数-2
    "3 \x83L\x83\x83\x83\x89\x95\xCF\x90\x94-3",  // 3 キャラ変数-3
    "4 \x83L\x83\x83\x83\x89\x95\xCF\x90\x94-4",  // 4 キャラ変数-4
    "5 \x83L\x83\x83\x83\x89\x95\xCF\x90\x94-5",  // 5 キャラ変数-5
    "6 \x83L\x83\x83\x83\x89\x95\xCF\x90\x94-6",  // 6 キャラ変数-6
    "7 \x83L\x83\x83\x83\x89\x95\xCF\x90\x94-7",  // 7 キャラ変数-7
    "8 \x83L\x83\x83\x83\x89\x95\xCF\x90\x94-8",  // 8 キャラ変数-8
    "",
};

const std::array<std::string, 3> FlowVarLabels = {
    "1 \x83t\x83\x8D\x81[\x95\xCF\x90\x94" "A",  // 1 フロー変数A
    "2 \x83t\x83\x8D\x81[\x95\xCF\x90\x94" "B",  // 2 フロー変数B
    "",
};

const std::array<std::string, 8> OperatorLabels = {
    "\x81\x81",  // ＝
    "\x81{",  // ＋
    "\x81|",  // －
    "\x81~",  // ×
    "\x81\x80",  // ÷
    "\x81\x80 X \x82\xCC\x97]\x82\xE8",  // ÷ X の余り
    "X \x81\x93",  // X ％
    "",
};

const std::array<std::string, 9> CompareLabels = {
    "\x82\xC5\x82\xA0\x82\xE9",  // である
    "\x82\xC5\x82\xC8\x82\xA2",  // でない
    "\x88\xC8\x8F\xE3",  // 以上
    "\x88\xC8\x89\xBA",  // 以下
    "\x82\xE6\x82\xE8\x8F\xE3",  // より上
    "\x82\xE6\x82\xE8\x89\xBA",  // より下
    "\x82\xCC\x94{\x90\x94\x82\xC5\x82\xA0\x82\xE9",  // の倍数である
    "\x82\xCC\x94{\x90\x94\x82\xC5\x82\xC8\x82\xA2",  // の倍数でない
    "",
};

const std::array<std::string, 3> ThenLabels = {
    "\x82\xC8\x82\xE7",  // なら
    "\x82\xC5\x82\xC8\x82\xA2\x82\xC8\x82\xE7",  // でないなら
    "",
};

const std::string& FontName(int index) {
  // Out of the table: the closing empty name, which leaves the choice of face to the font layer.
  if (index < 0 || index >= static_cast<int>(FontNameTable.size())) return FontNameTable.back();
  return FontNameTable[static_cast<std::size_t>(index)];
}
