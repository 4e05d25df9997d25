#!/usr/bin/env bash
# Checks that no file includes a header of a higher layer: the folders of src/ from the bottom are
# common and settings, the engine, the subsystems' logic, the player, the display and the desktop,
# the application object, and the windows (gui/). Prints every include that runs upwards, every
# Qt Widgets header below the windows and the engine's C interface outside src/engine.
set -euo pipefail
cd "$(dirname "$0")/../src"
declare -A rank=([common]=0 [settings]=1 [engine]=2 [tracklist]=3 [mixer]=3 [catalog]=3 [import]=3
                 [player]=4 [display]=5 [desktop]=5 [app]=6 [gui]=7)
declare -A home
while IFS= read -r header; do
    home[$(basename "$header")]=$(cut -d/ -f2 <<<"$header")
done < <(find . -name '*.h')
widgets='#include <(QtWidgets|QWidget|QDialog|QApplication|QLabel|QPushButton|QAbstractButton|QSystemTrayIcon|QMenu|QMessageBox|QStyle|QFileDialog|QScrollBar|QComboBox|QCheckBox|QLineEdit|QHeaderView|QStyledItemDelegate|QProgressDialog|QSlider|QToolTip|QSpinBox|QListView|QTableView)[>.]'
bad=0
while IFS= read -r file; do
    folder=$(cut -d/ -f2 <<<"$file")
    [[ -n ${rank[$folder]:-} ]] || { echo "no layer for folder $folder ($file)"; bad=1; continue; }
    while IFS= read -r included; do
        to=${home[$included]:-}
        [[ -z $to ]] && continue
        if ((rank[$to] > rank[$folder])); then
            echo "$file includes $included of $to, a higher layer"
            bad=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    # Below the windows nothing needs Qt Widgets, and only the engine binding knows the C interface.
    if [[ $folder != gui ]] && grep -qE "$widgets" "$file"; then
        echo "$file includes Qt Widgets below the windows"
        bad=1
    fi
    if [[ $folder != engine ]] && grep -q '#include "m1snd.h"' "$file"; then
        echo "$file includes the engine's C interface outside src/engine"
        bad=1
    fi
done < <(find . -name '*.h' -o -name '*.cpp')
exit $bad
