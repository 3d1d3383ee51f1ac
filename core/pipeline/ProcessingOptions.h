#pragma once
// The project options that processing follows. The window takes them from its controls;
// the background worker and the console tool read them from "project.cfg" with the
// worker's defaults for keys that are missing.

#include "text/FormatText.h"

#include <string>

namespace folio {

class IniFile;

struct ProcessingOptions {
    bool RBeforeCB = false;
    bool RAfterCB = false;
    int AbzRadioGroup = 2; // 0 "Авто", 1 "Включить", 2 "Выключить" (and anything else)
    bool PgAfterEmptyCB = false;
    bool RecodeCB = false;
    bool VornProcessCB = true;
    bool AddHeaderCB = true;
    bool CreatePDBCB = true;
    bool CreateZIPCB = true;
    bool CreateWSLCB = false; // not read by the worker; the console tool reads it

    // [options] of a project's "project.cfg", with the worker's defaults.
    static ProcessingOptions ReadStored(const IniFile& projectConfig);

    // The engine's options but for the paragraph mode's own (SentenceBreaks, ProbeIndents).
    FormatOptions EngineOptions() const;
};

} // namespace folio
