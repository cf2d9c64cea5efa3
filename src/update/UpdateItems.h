#pragma once

#include <QString>

#include <array>

namespace update {

/// One file the update program carries and lays down in the chosen folder.
struct UpdateItem {
    const char* resource; ///< the item's name inside the program (NEWEXE, KP2005, ...)
    const char* fileName; ///< staged and installed under this name
    const char* folder; ///< below the chosen folder; empty for the folder itself
    const char* backupName; ///< the backup copy's name in the backup folder
    bool executable; ///< a program: installed with execute permission
};

/// The fifteen items in the order they are laid down.
inline constexpr std::array<UpdateItem, 15> kUpdateItems {{
    {"NEWEXE", "Brenvik", "", "Brenvik.bck", true},
    {"NEWEXEPB", "Brenvik_PB", "", "Brenvik_PB.bck", true},
    {"KP2005", "kontniplan2005.sql", "uvozBK", "kontniplan2005.sql", false},
    {"KP2007", "kontniplan2007.sql", "uvozBK", "kontniplan2007.sql", false},
    {"KPUPARIVANJE2005", "kontniplanuparivanje2005.sql", "uvozBK", "kontniplanuparivanje2005.sql", false},
    {"KPUPARIVANJE2007", "kontniplanuparivanje2007.sql", "uvozBK", "kontniplanuparivanje2007.sql", false},
    {"OBR5BAZA2007", "obrazac5-2007.sql", "uvozBK", "obrazac5-2007.sql", false},
    {"OBR5BAZA2006", "obrazac5-2006.sql", "uvozBK", "obrazac5-2006.sql", false},
    {"OBR52007", "Obr.5 2005 - Prazan - 2007.xlsx", "", "Obr.5 2005 - Prazan - 2007.xlsx", false},
    {"OBR5KONS2007", "Obr.5 2005 - Prazan Konsolidacija - 2007.xlsx", "",
        "Obr.5 2005 - Prazan Konsolidacija - 2007.xlsx", false},
    {"XMLEMPTY", "XML empty.htm", "Res", "XML empty.htm", false},
    {"DEVZAR", "DevZar.mdb", "DevZar", "DevZar.mdb", false},
    {"PRIMANJATREZOR", "3_13_Obrazac_ZapFinansije.xlsx", "", "3_13_Obrazac_ZapFinansije.xlsx", false},
    {"PPP_PD", "PPP_PD.xlsx", "", "PPP_PD.xlsx", false},
    {"OBR52014", "Obrazac_br5_2015.xlsx", "", "Obrazac_br5_2015.xlsx", false},
}};

/// The standard edition's program, which the chosen folder must hold.
inline constexpr const char* kRequiredProgram = "Brenvik";

} // namespace update
