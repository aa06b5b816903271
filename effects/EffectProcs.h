/*
 * Declares one procedure per transition Style, 1 to 150, all with the same parameter list: the
 * frame to draw on, the new picture, the rectangle R, and the Step and Progress values. The groups
 * follow the file that defines them and keep Styles contiguous, with each Style number beside its
 * declaration. EdgeEffects.cpp defines Styles 1 to 34 through EDGE_EFFECT, which pairs an axis
 * view (across for 1 to 17, down for 18 to 34) with one of seventeen geometry kinds. The view is
 * rebuilt from the call's metrics on each call, so a Style's look is fixed by that pair alone.
 */
#pragma once
// The effect procedures, one per Style, by family; the table of
// TransitionEffects.cpp reaches them by Style.
#include "effects/TransitionEffects.h"

// EdgeEffects.cpp: Styles 1 to 34
void EffectExpandFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 1
// Across view, ExpandFromNear: the whole new picture is fitted into columns [0, Wp), so with W =
// 400 and Wp = 100 it is squeezed into the left quarter.
void EffectExpandFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 2
// SlideInFromFar: the picture is copied at full size with its left edge at W - Wp; with W = 400
// and Wp = 100, its first 100 columns show in [300, 400).
void EffectSlideInFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 3
// SlideInFromNear: the picture is copied at full size with its right edge at Wp, so its last Wp
// columns show at the left.
void EffectSlideInFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 4
// RevealFromNear: columns [0, Wp) of the picture are copied in place, unscaled, over the old
// frame.
void EffectRevealFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 5
// RevealFromFar: columns [W - Wp, W) are copied in place.
void EffectRevealFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 6
// ExpandInFromFar: columns [0, Wp) are spread over [0, 2W - Wp). With W = 400 and Wp = 100, 100
// columns map over 700, so the frame shows about the first 57; the scale reaches one to one at Wp
// = W.
void EffectExpandInFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 7
// ExpandInFromNear: the last Wp columns are spread over [Wp - W, W), the same magnification
// anchored at the right edge.
void EffectExpandInFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 8
// ExpandInToMiddle: the centred band of width about Wp is spread over [Wp - W, 2W - Wp), which is
// centred on the frame. With W = 400 and Wp = 100, the band [150, 250) becomes 1000 columns wide.
void EffectExpandInToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 9
// ExpandOutFromMiddle: the whole picture is fitted into the centred band [(W - Wp) / 2, (W + Wp) /
// 2).
void EffectExpandOutFromMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 10
// RevealOutFromMiddle: that same centred band is copied in place.
void EffectRevealOutFromMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 11
// RevealInFromSides: [0, Wp/2 + 1) and [W - Wp/2 - 1, W) are copied in place. The one extra column
// on each side makes the two bands cover the frame once Wp reaches W.
void EffectRevealInFromSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 12
// ExpandInFromSides: the left half of the picture plus one column is fitted into the left band,
// and the right half into the right band.
void EffectExpandInFromSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 13
// UnrollFromNear: columns [0, Wp) are copied in place, with a rolled band ahead of them that takes
// a flipped copy of the strip beyond it. With W = 400 the band is Wp/2 wide below Wp = 80, 40 wide
// up to Wp = 320, and then narrows to 0.
void EffectUnrollFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 14
// UnrollFromFar: the same from the right edge: it reveals [W - Wp, W) and flips the strip lying to
// the left of the rolled band.
void EffectUnrollFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 15
// BuildUpFromNear: reveals [0, Wp) in place and stretches the W / Z columns just past it over the
// rest, with Z held at 1 or more, so the revealed part grows from the left edge. With W = 400, Z =
// 8 and Wp = 100, columns [100, 150) are stretched over [100, 400).
void EffectBuildUpFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 16
// BuildUpFromFar: reveals [W - Wp, W) and stretches the W / Z columns before it over [0, W - Wp),
// so the revealed part grows from the right edge.
void EffectBuildUpFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 17
// The down view starts here: the geometries of Styles 1 to 17 in the same order, with H as the
// extent along the motion, Hp as the progress and W across. ExpandFromFar fits the picture into
// rows [H - Hp, H).
void EffectExpandFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 18
// ExpandFromNear: the picture is fitted into rows [0, Hp).
void EffectExpandFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 19
// SlideInFromFar: the picture is copied at full size with its top edge at H - Hp; with H = 300 and
// Hp = 60, its top 60 rows show in [240, 300).
void EffectSlideInFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 20
// SlideInFromNear: the picture is copied at full size with its bottom edge at Hp.
void EffectSlideInFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 21
// RevealFromNear: rows [0, Hp) are copied in place.
void EffectRevealFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 22
// RevealFromFar: rows [H - Hp, H) are copied in place.
void EffectRevealFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 23
// ExpandInFromFar: rows [0, Hp) are spread over [0, 2H - Hp).
void EffectExpandInFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 24
// ExpandInFromNear: the last Hp rows are spread over [Hp - H, H).
void EffectExpandInFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 25
// ExpandInToMiddle: the centred band is spread over [Hp - H, 2H - Hp). With H = 300 and Hp = 60,
// rows [120, 180) are spread over 780 rows.
void EffectExpandInToMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 26
// ExpandOutFromMiddle: the whole picture is fitted into the centred row band.
void EffectExpandOutFromMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 27
// RevealOutFromMiddle: the centred row band is copied in place.
void EffectRevealOutFromMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 28
// RevealInFromSides: rows [0, Hp/2 + 1) and [H - Hp/2 - 1, H) are copied in place. With H = Hp =
// 301 these are [0, 151) and [150, 301), which together cover every row.
void EffectRevealInFromTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 29
// ExpandInFromSides: the top half of the picture goes into the top band and the bottom half into
// the bottom band.
void EffectExpandInFromTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 30
// UnrollFromNear: rows [0, Hp) are copied in place, with a flipped rolled band below them. With H
// = 300 the band is 30 rows deep for Hp from 60 to 240.
void EffectUnrollFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 31
// UnrollFromFar: rows [H - Hp, H) are copied in place, with the rolled band above them.
void EffectUnrollFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 32
// BuildUpFromNear: reveals from the top row and stretches the H / Z rows below the front over the
// rest. Z = 1 turns that stretch into an in-place copy, so the whole picture shows at once.
void EffectBuildUpFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 33
// BuildUpFromFar: reveals from the bottom row and stretches the H / Z rows above the front over
// everything above it; max keeps the strip from starting above row 0.
void EffectBuildUpFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 34

// CornerEffects.cpp: Styles 35 to 57
void EffectExpandFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 35
void EffectExpandFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 36
void EffectExpandFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 37
void EffectExpandFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 38
void EffectSlideInFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 39
void EffectSlideInFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 40
void EffectSlideInFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 41
void EffectSlideInFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 42
void EffectRevealFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 43
void EffectRevealFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 44
void EffectRevealFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 45
void EffectRevealFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 46
void EffectAppearAndContractToTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 47
void EffectAppearAndContractToBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 48
void EffectAppearAndContractToBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 49
void EffectAppearAndContractToTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 50
void EffectAppearAndContractToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 51
void EffectExpandOutFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 52
void EffectRevealOutFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 53
void EffectRevealInToCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 54
void EffectQuartersRevealInToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 55
void EffectQuartersExpandToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 56
void EffectQuartersSlideInToMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 57

// RegionEffectsFirst.cpp: Styles 58 to 85
void EffectCurvedRevealFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 58
void EffectCurvedRevealFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 59
void EffectBarsInFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 60
void EffectBarsInFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 61
void EffectBarsLeftThenRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 62
void EffectBarsRightThenLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 63
void EffectBarsFromBothSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 64
void EffectUnevenShredFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 65
void EffectUnevenShredFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 66
void EffectUnevenShredOutFromMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 67
void EffectUnevenShredInToMiddleHorz(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 68
void EffectCurvedRevealFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 69
void EffectCurvedRevealFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 70
void EffectBarsFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 71
void EffectBarsFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 72
void EffectBarsTopThenBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 73
void EffectBarsBottomThenTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 74
void EffectBarsFromTopAndBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 75
void EffectUnevenShredFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 76
void EffectUnevenShredFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 77
void EffectUnevenShredOutFromHorizon(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 78
void EffectUnevenShredInToHorizon(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 79
void EffectCurvedRevealFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 80
void EffectCurvedRevealFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 81
void EffectCurvedRevealFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 82
void EffectCurvedRevealFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 83
void EffectCircularRevealFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 84
void EffectCircularRevealToCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 85

// RegionEffectsSecond.cpp: Styles 86 to 117
void EffectCrissCrossRevealFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 86
void EffectCrissCrossRevealFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 87
void EffectCrissCrossRevealFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 88
void EffectCrissCrossRevealFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 89
void EffectCrissCrossRevealBounceFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 90
void EffectCrissCrossRevealBounceFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 91
void EffectCrissCrossRevealBounceFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 92
void EffectCrissCrossRevealBounceFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 93
void EffectCrissCrossRightTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 94
void EffectCrissCrossLeftTopBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 95
void EffectCrissCrossLeftRightBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 96
void EffectCrissCrossLeftRightTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 97
void EffectCrissCrossAllSides(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 98
void EffectCrissCrossBottomLeftTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 99
void EffectUnevenShredFromBottomAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 100
void EffectUnevenShredFromTopAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 101
void EffectUnevenShredFromBottomAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 102
void EffectUnevenShredFromTopAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 103
void EffectUnevenShredFromHorizAndRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 104
void EffectUnevenShredFromHorizAndLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 105
void EffectUnevenShredFromBottomAndVertMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 106
void EffectUnevenShredFromTopAndVertMiddle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 107
void EffectUnevenShredFromCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 108
void EffectUnevenShredToCenter(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 109
void EffectRevealDiagonalFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 110
void EffectRevealDiagonalFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 111
void EffectRevealDiagonalFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 112
void EffectRevealDiagonalFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 113
void EffectDiagonalSweepAnticlockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 114
void EffectDiagonalSweepClockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 115
void EffectStarburstClockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 116
void EffectTriangularShredToTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 117

// PixelEffects.cpp: Styles 118 to 127
void EffectFade(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 118
void EffectPivotFromTopLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 119
void EffectPivotFromBottomLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 120
void EffectPivotFromTopRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 121
void EffectPivotFromBottomRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 122
void EffectSpeckleAppearFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 123
void EffectSpeckleAppearFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 124
void EffectSpeckleAppearFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 125
void EffectSpeckleAppearFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 126
void EffectRandomSquaresAppear(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 127

// PushEffects.cpp: Styles 128 to 135
void EffectPushRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 128
void EffectPushLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 129
void EffectPushAndSqueezeRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 130
void EffectPushAndSqueezeLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 131
void EffectPushDown(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 132
void EffectPushUp(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 133
void EffectPushAndSqueezeDown(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 134
void EffectPushAndSqueezeUp(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 135

// BlindEffects.cpp: Styles 136 to 150
void EffectBlindVertically(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 136
void EffectBlindHorizontally(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 137
void EffectUnevenBlindFromLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 138
void EffectUnevenBlindFromRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 139
void EffectUnevenBlindFromTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 140
void EffectUnevenBlindFromBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 141
void EffectRectangularShred(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 142
void EffectSweepClockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 143
void EffectSweepAnticlockwise(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 144
void EffectRectanglesLeftToRight(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 145
void EffectRectanglesRightToLeft(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 146
void EffectRectanglesTopToBottom(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 147
void EffectRectanglesBottomToTop(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 148
void EffectRotationalRectangle(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 149
void EffectRotationalStar(TBitmap& Frame, TBitmap& NewPicture, const TRect& R, int Step, int Progress);  // 150
