// A song's channels, as many as a Vorbis stream has, mixed down to the two sides of the mix.
#pragma once

// Mixes `frames` frames of `channels` planar channels (the Vorbis channel order) into interleaved
// stereo frames at `stereo`. One channel goes to both sides whole. From three channels on, the
// front left and right go to their sides, the centre to both, the side and rear channels to their
// sides and a rear centre to both: the centre and what is around the listener at -3 dB beside the
// front, a rear centre at -3 dB to each side of that. The low-frequency channel is left out, as
// common stereo mix-downs leave it (it holds effects for a speaker of its own, at a level set for
// that speaker). The gains into each side add up to 1, so that a mix-down never clips where its
// channels do not. Past eight channels the order is the encoding program's own: the first eight
// play as eight do, the others are left out.
void MixToStereo(const float* const* channel, int channels, int frames, float* stereo);
