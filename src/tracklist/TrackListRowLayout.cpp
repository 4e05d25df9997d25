// LayoutTrackListRow: the number column, the title and the colours of one Track List row.
#include "TrackListRowLayout.h"

namespace {

constexpr int TextIndent = 4;

// A title is drawn on one line; a stray line break in the file must not open a second one.
QString OneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

} // namespace

QString TrackListNumberText(const TTrackList& entry, bool hexadecimal)
{
    if (entry.Song_No == -1)
        return QString();
    return hexadecimal ? QString::asprintf("0x%.2x", entry.Song_No).toLower() : entry.Song_St;
}

TTrackListRow LayoutTrackListRow(const TTrackList& entry, QRect row, TTrackListRowState state,
                                 bool hexadecimal, int digitWidth, const TTrackListColors& colors)
{
    TTrackListRow out;
    out.Background = state.Selected ? colors.Selected : colors.Background;
    out.TextColor = state.Playing ? colors.Playing : colors.Font;
    out.BoldText = state.Playing;
    out.FocusRect = state.Focused;
    out.Text = OneLine(entry.Text);

    int textLeft = row.left() + TextIndent;
    out.Number = TrackListNumberText(entry, hexadecimal);
    if (entry.Song_No != -1) {
        const int column = digitWidth * int(out.Number.size() + 1);
        out.NumberRect = QRect(QPoint(textLeft, row.top()), QPoint(textLeft + column - 1, row.bottom()));
        textLeft += column;
    }
    out.TextRect = QRect(QPoint(textLeft, row.top()), QPoint(row.right(), row.bottom()));
    return out;
}
