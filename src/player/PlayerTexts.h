// The texts the player logic shows, blanks included.
#pragma once

#include <QString>

inline const QString IdleTrayTip = QStringLiteral("OstrelM1");

// SetNormalize writes "Normaliation", the timer tick "Normalization": both as the labels have
// always read.
inline QString NormalizeGainLabel(int gain)
{
    return gain > 0 ? QStringLiteral("Normaliation Gain: ") + QString::number(gain) + QStringLiteral(" %")
                    : QStringLiteral("Normaliation Gain: --- %");
}

inline QString TimerGainLabel(int gain)
{
    return gain > 0 ? QStringLiteral("Normalization Gain: ") + QString::number(gain) + QStringLiteral(" %")
                    : QStringLiteral("Normalization Gain: --- %");
}

inline QString FixedVolumeLabel(int volume)
{
    return volume != -1 ? QStringLiteral("Fixed Volume: ") + QString::number(volume) + QStringLiteral(" %")
                        : QStringLiteral("Fixed Volume: --- %");
}
