// TrackListText: writing an imported game's track list.
#include "TrackListText.h"

#include "PlayTime.h"

namespace {

constexpr int MaxPlayTime = 3599000; // 59:59, the most a play time text can say

// A text no reader takes for anything but text: no "<" or ">" (escaped), and no "$end" or
// "$main", which end and start blocks wherever they stand in a line.
QString SafeListText(QString text)
{
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QStringLiteral("$end"), QStringLiteral("$ end"))
        .replace(QStringLiteral("$main"), QStringLiteral("$ main"));
    return text;
}

} // namespace

QString SongOptions(const TTrackListSong& song)
{
    qint64 time = -1;
    int fade = 0;
    if (song.LengthMs > 0) {
        fade = song.FadeMs >= 0 ? song.FadeMs : (song.Loops ? ImportFadeMs : 0);
        time = qint64(song.LengthMs) + fade;
    } else if (song.LoopMs > 0) {
        fade = song.FadeMs >= 0 ? song.FadeMs : ImportFadeMs;
        time = qint64(std::max(song.IntroMs, 0)) + 2 * qint64(song.LoopMs) + fade;
    }
    if (time <= 0)
        return QString();
    // Play times are kept to the hundredth.
    const QString timeText = FormatPlayTime(static_cast<int>(std::min<qint64>(time, MaxPlayTime) / 10 * 10));
    if (fade <= 0)
        return QStringLiteral("<time=\"%1\" fadeout=\"no\">").arg(timeText);
    const int seconds = std::clamp((fade + 500) / 1000, 2, 60);
    return QStringLiteral("<time=\"%1\" fadeout=\"yes\" fadeoutlength=\"%2\">").arg(timeText).arg(seconds);
}

QByteArray MakeTrackListText(const TTrackListPlan& plan)
{
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    text += QStringLiteral("// Track list made by Ostrel's music import") + crlf;
    text += QStringLiteral("$version=2") + crlf;
    text += QStringLiteral("$default=%1").arg(plan.DefaultSong) + crlf;
    text += QStringLiteral("$main") + crlf;
    QString heading = SafeListText(plan.Game);
    // A heading must not read as a song line or a comment.
    if (heading.startsWith(QLatin1Char('#')) || heading.startsWith(QLatin1Char('$')) ||
        heading.startsWith(QStringLiteral("//")))
        heading.prepend(QLatin1Char(' '));
    if (!heading.isEmpty())
        text += heading + crlf;
    for (const TTrackListSong& song : plan.Songs) {
        const QString title =
            song.Title.isEmpty() ? QStringLiteral("Track %1").arg(song.SongNo + 1) : SafeListText(song.Title);
        text += QStringLiteral("#%1 ").arg(song.SongNo, 3, 10, QLatin1Char('0')) + title;
        const QString options = SongOptions(song);
        if (!options.isEmpty())
            text += QLatin1Char(' ') + options;
        text += crlf;
    }
    text += QStringLiteral("$end") + crlf;
    return text.toUtf8();
}
