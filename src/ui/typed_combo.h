#pragma once
// Editable drop-downs keep what the user typed. Their list may suggest (a pop-up of the items that
// start with the typed text, chosen only with the arrow keys and Enter or a click), but the text is
// never completed in place, and leaving the field (Tab, a click elsewhere) leaves it as typed: a
// typed "5" stays "5" beside an item "50", "kiss" stays "kiss" beside "Kiss".
class QComboBox;

namespace vz {

// For an editable drop-down (the form builder calls it for every one it makes).
void keepTypedText(QComboBox *combo);
// The same without any suggestion (the gate screens' time lists).
void keepTypedTextNoSuggestions(QComboBox *combo);

} // namespace vz
