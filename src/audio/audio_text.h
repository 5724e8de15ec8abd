// Report and box texts of the audio layer, as code page 932 bytes (the report file keeps them so).
#pragma once

#include "app/sjis_literal.h"

inline constexpr const char* kTextMemAllocFail = "%sのメモリ確保失敗！"_sjis;
inline constexpr const char* kTextDuplicateFail = "%sのメモリ共用バッファの生成失敗！"_sjis;
inline constexpr const char* kTextWaveReadFail = "%s の読み込みに失敗しました！"_sjis;
inline constexpr const char* kTextWaveNotRiff = "%s の読み込みに失敗しました…\n不正なファイルです。"_sjis;
inline constexpr const char* kTextWaveBadFormat =
    "%s の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。"
    "本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。"_sjis;
inline constexpr const char* kTextBufferCreateFail = "%s生成失敗！"_sjis;
inline constexpr const char* kTextOggInitFail = "oggの初期化に失敗！"_sjis;
inline constexpr const char* kTextMidiCreateFail = "Midi %s Create ファイルが開けません"_sjis;
inline constexpr const char* kTextMidiNotSmf4 = "Midi %s Init 標準MIDIでない(4)"_sjis;
inline constexpr const char* kTextMidiNotSmf6 = "Midi %s Init 標準MIDIでない(6)"_sjis;
inline constexpr const char* kTextMidiFormat2 = "Midi %s Init 対応フォーマットが2でない"_sjis;
inline constexpr const char* kTextMidiFormatOther = "Midi %s Init 対応フォーマットが0または1でない"_sjis;
// Tracks that run past the file, data bytes without a status.
inline constexpr const char* kTextMidiDamaged = "Midi %s Init データが壊れています"_sjis;
// An event that does not fit into a whole stream buffer.
inline constexpr const char* kTextMidiEventTooLong = "Midi %s イベントが長すぎます"_sjis;
