// The graphics layer's own texts, as code page 932 bytes (the program stores and compares them so).
#pragma once

#include "app/sjis_literal.h"

// Keeps the layer's messages and a few file names as constants whose Japanese text the _sjis
// suffix turns into code page 932 bytes. Texts holding %d or %s are printf formats: the number,
// order and kind of their arguments are part of the contract with whoever formats them, and the
// others take none. Several report a call that one of the two back ends does not support.
inline constexpr const char* kTxtD3DNoLock = "D3DではDDLockは未対応"_sjis;
inline constexpr const char* kTxtDDNoRestoreSurface = "DDではDDRestoreSurfaceは未対応"_sjis;
inline constexpr const char* kTxtD3DNoRestore = "D3DではDDRestoreは未対応"_sjis;
inline constexpr const char* kTxtNoPalToRGB16 = "DDPalToRGB16はDirect3Dでは未対応"_sjis;
inline constexpr const char* kTxtD3DNoFadeUnPal = "D3DではDDFade_UnPalは未対応"_sjis;
// Adjacent literals are joined before the suffix applies, so the one _sjis at the end converts the
// whole text.
inline constexpr const char* kTxtDDNoChangeColor =
    "DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,"
    "BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応"_sjis;
inline constexpr const char* kTxtNoDDI9 = "ビデオカードのドライバがDirectX9をサポートしていません！ %d"_sjis;
inline constexpr const char* kTxtNoDX9 = "ビデオカードがDirectX9をサポートしていません！"_sjis;
inline constexpr const char* kTxtRefreshFailed =
    "リフレッシュレートの変更に失敗しました！垂直同期が無効になります！"_sjis;
inline constexpr const char* kTxtLeak = "解放漏れがあります"_sjis;
// The wording refers to "the reason above", so it makes sense only after a message that gives one.
// This form says "empty" where the next one names the file.
inline constexpr const char* kTxtSizeWarnEmpty = "上記の理由でテクスチャの描画が失敗する可能性があります。(空)"_sjis;
inline constexpr const char* kTxtSizeWarnFile = "上記の理由でテクスチャの描画が失敗する可能性があります。(%s)"_sjis;
// Says that the texture goes to system memory because video memory ran out, again in a form
// without a file name and one with it.
inline constexpr const char* kTxtVramEmpty = "VRAM不足のためシステムメモリにテクスチャを作成します。(空)"_sjis;
inline constexpr const char* kTxtVramFile = "VRAM不足のためシステムメモリにテクスチャを作成します。(%s)"_sjis;
// The number is the largest width allowed: with 8192 the text says that pictures wider than 8192
// are not supported.
inline constexpr const char* kTxtMaxWidth = "このビデオカードでは横幅%dを超える画像はサポートされていません！"_sjis;
inline constexpr const char* kTxtMaxHeight = "このビデオカードでは縦幅%dを超える画像はサポートされていません！"_sjis;
// Tells that the requested memory type is not supported and that DTMEMORYTYPE_VIDEO_RT is used in
// its place.
inline constexpr const char* kTxtNoNoRT =
    "DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。"
    "DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。"_sjis;
inline constexpr const char* kTxtTextureFailed = "テクスチャの作成に失敗。(%s)"_sjis;
inline constexpr const char* kTxtLoadFailed = "%s の読み込みに失敗！"_sjis;
inline constexpr const char* kTxt16NoSetColorKey =
    "※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！"_sjis;
inline constexpr const char* kTxtMakeFailed = "%s 作成失敗！"_sjis;
inline constexpr const char* kTxtLockFailed = "Lock 失敗！"_sjis;
inline constexpr const char* kTxtNotResettable = "復旧失敗…リセット可能な状態ではありません…"_sjis;
inline constexpr const char* kTxtMesBoxFailed = "DDMesBox 失敗! %s, %s"_sjis;
// Advises setting Direct3D=0 in System.ini, so the text has to follow if that file or key is
// renamed.
inline constexpr const char* kTxtTextureError =
    "テクスチャの作成に失敗しました！\n"
    "ビデオカードの性能が十分ではないかもしれません。\n"
    "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。"_sjis;
inline constexpr const char* kTxtPaletteLoadFailed = "DDLoadPaletteFromFile失敗"_sjis;
inline constexpr const char* kTxtDDInitOk = "DDInit成功"_sjis;
inline constexpr const char* kTxtDDInitFailed = "DDInit失敗"_sjis;
// These eight are bitmap file names, not messages; changing a character makes them name a
// different file.
inline constexpr const char* kTxtBack1 = "背景その1.bmp"_sjis;
inline constexpr const char* kTxtBack2 = "背景その2.bmp"_sjis;
inline constexpr const char* kTxtBack3 = "背景その3.bmp"_sjis;
inline constexpr const char* kTxtBack4 = "背景その4.bmp"_sjis;
inline constexpr const char* kTxtBack5 = "背景その5.bmp"_sjis;
inline constexpr const char* kTxtBack6 = "背景その6.bmp"_sjis;
inline constexpr const char* kTxtBack7 = "背景その7.bmp"_sjis;
inline constexpr const char* kTxtBack8 = "背景その8.bmp"_sjis;
// DirectDraw
inline constexpr char kTxtDirectDrawCaption[] = "DirectDraw";
