// Japanese titles in the fonts the display panel and the Track List ask for: the font fallback
// must find a font with kana and kanji, or every character is drawn as an empty box.
#include "FontStyle.h"
#include "Settings.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The glyph runs of text laid out in font; glyph 0 is a font's box for a missing character.
QList<QGlyphRun> GlyphRuns(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

TEST(JapaneseGlyphs, PanelAndTrackListFontsDrawKanaAndKanji)
{
    QFont panelTitle(QStringLiteral("Tahoma"));
    panelTitle.setPointSizeF(9.0);
    panelTitle.setBold(true);
    QFont panelLabel(QStringLiteral("Tahoma"));
    panelLabel.setPointSizeF(8.0);
    const QFont trackList = TrackListQFont(TSettings{}.TrackListFont);
    // Hiragana, katakana (full and half width), kanji, full-width forms and the ideographic space.
    const QString text = QString::fromUtf8("オストレル・ラン (日本版) ぽけっと ｽﾃｰｼﾞ 第１面　港の灯");
    for (const QFont& font : {panelTitle, panelLabel, trackList}) {
        const QList<QGlyphRun> runs = GlyphRuns(text, font);
        ASSERT_FALSE(runs.isEmpty());
        int glyphs = 0, missing = 0;
        QStringList families;
        for (const QGlyphRun& run : runs) {
            families << run.rawFont().familyName();
            for (const quint32 glyph : run.glyphIndexes()) {
                missing += glyph == 0;
                ++glyphs;
            }
        }
        EXPECT_EQ(missing, 0) << font.family().toStdString() << " fell back to "
                              << families.join(QStringLiteral(", ")).toStdString();
        EXPECT_GE(glyphs, text.size() - 1);
    }
}

} // namespace
