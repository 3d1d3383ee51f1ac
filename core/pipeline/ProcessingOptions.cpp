/*
 * Loads a project's stored processing switches from the [options] section of its config, and maps
 * three of them onto the text engine's FormatOptions.
 */
#include "pipeline/ProcessingOptions.h"

#include "settings/AppSettings.h"
#include "settings/IniFile.h"

namespace folio {

ProcessingOptions ProcessingOptions::ReadStored(const IniFile& config)
{
    ProcessingOptions o;
    // Each key's fallback is the member's own initial value, so a key missing from "project.cfg"
    // keeps the worker's default: a missing "VornProcessCB" stays true and a missing
    // "AbzRadioGroup" stays 2.
    const auto flag = [&](std::string_view key, bool fallback) {
        return config.ReadBool(projectkeys::Options, key, fallback);
    };
    o.RBeforeCB = flag("RBeforeCB", o.RBeforeCB);
    o.RAfterCB = flag("RAfterCB", o.RAfterCB);
    o.AbzRadioGroup = config.ReadInteger(projectkeys::Options, "AbzRadioGroup", o.AbzRadioGroup);
    o.PgAfterEmptyCB = flag("PgAfterEmptyCB", o.PgAfterEmptyCB);
    o.RecodeCB = flag("RecodeCB", o.RecodeCB);
    o.VornProcessCB = flag("VornProcessCB", o.VornProcessCB);
    o.AddHeaderCB = flag("AddHeaderCB", o.AddHeaderCB);
    o.CreatePDBCB = flag("CreatePDBCB", o.CreatePDBCB);
    o.CreateZIPCB = flag("CreateZIPCB", o.CreateZIPCB);
    o.CreateWSLCB = flag("CreateWSLCB", o.CreateWSLCB);
    return o;
}

FormatOptions ProcessingOptions::EngineOptions() const
{
    FormatOptions f;
    f.AfterEmptyLine = PgAfterEmptyCB;
    f.RecodeCp866 = RecodeCB;
    f.PostProcess = VornProcessCB;
    return f;
}

} // namespace folio
