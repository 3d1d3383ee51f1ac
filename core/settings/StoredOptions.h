#pragma once
// The window's stored options of a project: the check boxes of projectkeys::OptionBoxes (0 or
// 1) and the paragraph choice "AbzRadioGroup" (-1 to 2), in [options] of "project.cfg".
//
// Other programs write the same keys while the window shows them: folio sets the processing
// flags and the story flag, a script the export boxes. So the window saves only what the editor
// changed since it loaded the options; a key he left alone keeps whatever the file holds by
// then. Every key is still written in the form loading reads back (a missing key as its
// default, a paragraph choice out of range clamped), so a saved file holds all of them.

#include "settings/IniFile.h"

#include <functional>
#include <map>
#include <string>

namespace folio {

// Key name -> value, with the names as the catalogue spells them.
using StoredOptions = std::map<std::string, int, std::less<>>;

// Every option as loading shows it: a box from its key read as a boolean (default false), the
// paragraph choice as an integer (default 0) clamped to -1..2.
StoredOptions ReadStoredOptions(const IniFile& config);

// Writes into [options] each option whose `shown` value differs from `loaded` (what the
// editor changed); every other option keeps the value the file holds now, rewritten only
// where the file does not hold it in the read-back form. One read-modify-write under the
// file's lock. Returns the options as the file holds them afterwards.
StoredOptions SaveEditedOptions(IniFile& config, const StoredOptions& loaded, const StoredOptions& shown);

} // namespace folio
