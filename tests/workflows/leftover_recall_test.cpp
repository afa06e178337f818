// How much of what stale programs left behind the leftover check finds, on
// one machine shaped like a user's: programs alone and beside a live product
// of their vendor, vendor folders shared and not, publishers written with
// their legal form ("Contoso Ltd.", "Proseware, LLC", "Wingtip S.A.") whose
// folders are named without it, names and vendor children without their
// version, a vendor's loose licence file, per-user and machine-wide entries,
// install folders recorded (with and without a trailing separator) and not,
// Start-menu folders and desktop shortcuts, an uninstaller written with
// %LOCALAPPDATA%. For each stale program the table lists what a careful
// person would call its own leftovers, and each one the search is not meant
// to find, with the reason. The check must find at least nine in ten of the
// own leftovers in the places it looks (finding more never fails it), prints
// every miss with its reason, and offers nothing that is not a stale
// program's own (nobody else's, none of the user's files). Its clean-all
// takes exactly what it offered.
#include <QDialog>
#include <QPushButton>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "tests/workflows/leftover_evidence.h"

namespace {

// L and R are short aliases for the local and roaming app-data roots. They keep the long path
// tables below readable.
const std::string L = kLocal;
const std::string R = kRoaming;
// Machine-wide data and Start menu roots, used by entries with machineWide set and by the Wingtip
// and Kite vendors.
const std::string kProgramData = "C:\\ProgramData";
const std::string kCommonStartMenu = kProgramData + "\\Microsoft\\Windows\\Start Menu";
// kTemp, kLocalLow and dot-folders under kHome appear in the tables only as own leftovers marked
// NotLookedAt. The check is not expected to find anything there.
const std::string kUserPrograms = kStartPrograms;
const std::string kPublicDesktop = "C:\\Users\\Public\\Desktop";
const std::string kHome = "C:\\Users\\User";
const std::string kTemp = L + "\\Temp";
const std::string kLocalLow = kHome + "\\AppData\\LocalLow";

// Why the search does not take an own leftover.
enum class Limit {
    // For example, Contoso Draw's "CDraw" folders: neither its display name nor its publisher
    // matches them.
    NamedOtherwise,  // a folder named other than the program's name or its publisher
    // The only limit that removes a path from the counted set; the other limits still count
    // against the score when their paths are not offered.
    NotLookedAt,     // a place the search does not look: outside the figure
    // Used for Pebble, whose name is also the publisher of the installed Pebble Sync.
    BorneByAnother,  // a folder another entry's name bears
    // Used for the license.dat files that Nimbus and Litware keep directly in their vendor
    // folders.
    LooseInVendor,   // a loose file in the vendor's folder: its name does not say whose it is
};
// Returns the text printed beside a missed path in the results table, so a reader can tell an
// expected miss from a real one.
const char* reason(Limit limit) {
    switch (limit) {
    case Limit::NamedOtherwise: return "named other than the program or its publisher";
    case Limit::NotLookedAt: return "a place the search does not look";
    case Limit::BorneByAnother: return "a name another entry bears";
    case Limit::LooseInVendor: return "a loose file in the vendor's folder, whose name says nothing of its owner";
    }
    return "";
}

// A miss names one path from the same program's own list; the test asserts that each miss path
// appears there before counting anything.
struct Miss {
    std::string path;
    Limit limit;
};

// A program whose uninstaller is gone, and what it left.
struct StaleProgram {
    // The display name. It is also the key name unless keyName is set, and the name record() looks
    // the entry up by.
    const char* name;
    // When empty, no Publisher value is written to the key.
    std::string publisher = {};
    // When true, the key goes under the machine-wide Uninstall root instead of the per-user one.
    bool machineWide = false;
    std::string keyName = {};          // the Uninstall key's name; the display name when empty
    std::string installLocation = {};  // as the key records it; none when empty
    std::string uninstaller = {};      // the gone uninstaller: UninstallString is it in quotes
    std::string uninstallString = {};  // written as it stands instead, when not empty
    // Written as DisplayIcon only when not empty.
    std::string displayIcon = {};
    // The constructor creates each of these with the content "left"; the uninstaller itself is
    // never created.
    std::vector<std::string> left = {};  // files it left behind
    // Items can be folders holding several of the left files, and the same folder can be claimed
    // by two programs (both Bramble programs list R\Bramble). For that reason the score counts
    // them in sets.
    std::vector<std::string> own = {};   // its own leftovers, files and folders
    // Every path here must also appear in own; a miss does not excuse a path outside that list.
    std::vector<Miss> misses = {};       // own leftovers the search cannot find
};

// A program still installed: its folder holds its program and uninstaller.
struct LiveProgram {
    // Used as both the key name and the display name when registered.
    const char* name;
    std::string publisher;
    std::string folder;
    // Files kept outside the program's folder. They must survive: an offered folder containing any
    // of them fails onlyStaleProgramsOwn.
    std::vector<std::string> data = {};  // files it keeps elsewhere
};

// Installed products of vendors that stale programs share. Their data under vendor folders such as
// R\Northwind is what a vendor-level deletion would wrongly take.
const LiveProgram kLive[] = {
    {"Northwind Writer", "Northwind", "D:\\Apps\\Northwind Writer",
     {R + "\\Northwind\\Northwind Writer\\writer.ini", L + "\\Northwind\\Writer\\cache.bin"}},
    {"Wingtip Toys Viewer", "Wingtip Toys", "C:\\Program Files\\Wingtip Toys\\Viewer",
     {kProgramData + "\\Wingtip Toys\\Viewer\\viewer.cfg"}},
    {"Tailspin Flight", "Tailspin Toys", "D:\\Games\\Tailspin Flight", {L + "\\Tailspin Toys\\Flight\\pilot.sav"}},
    {"Fourth Coffee Timer", "Fourth Coffee", L + "\\Programs\\Fourth Coffee Timer",
     {R + "\\Fourth Coffee Timer\\timer.ini"}},
    {"Contoso Paint", "Contoso", "C:\\Program Files\\Contoso Paint", {R + "\\Contoso\\Paint\\palette.ini"}},
    {"Kite Photo", "Kite", "C:\\Program Files\\Kite Photo",
     {kProgramData + "\\Kite\\Kite Photo\\photo.db", kProgramData + "\\Kite\\license.dat"}},
    {"Drift Editor 2024", "Drift", "D:\\Apps\\Drift Editor 2024", {R + "\\Drift Editor 2024\\editor.ini"}},
    {"Pebble Sync", "Pebble", "C:\\Program Files\\Pebble Sync"},
    {"Glacier Ice", "Glacier", "D:\\Glacier\\Ice"},
    {"Maple Payroll", "Maple Soft", "C:\\Program Files\\Maple Payroll",
     {R + "\\Maple Soft\\Maple Payroll\\payroll.db"}},
    {"Quartz Editor", "Quartz", "C:\\Program Files\\Quartz Editor",
     {R + "\\Quartz\\Quartz Editor\\editor.json", R + "\\Quartz\\shared.cfg"}},
    {"Fabrikam Ledger", "Fabrikam, Inc.", "C:\\Program Files\\Fabrikam Ledger", {L + "\\Fabrikam\\Ledger\\ledger.db"}},
    {"Proseware Pages", "Proseware", "C:\\Program Files\\Proseware Pages", {R + "\\Proseware\\Pages\\pages.db"}},
};

// The user's files and programs nobody registered.
const std::vector<std::string> kUnregistered = {
    kHome + "\\Documents\\Ledger Lite\\books-2023.ldg",
    kHome + "\\Documents\\Maple Invoice\\invoices\\2023-001.pdf",
    kHome + "\\Music\\Sonar Player\\song.mp3",
    kHome + "\\Pictures\\Iris Capture\\shot-001.png",
    kHome + "\\Downloads\\invoice.pdf",
    kHome + "\\Downloads\\photo.jpg",
    "D:\\Apps\\Tabula 31.1\\tabula.exe",
    "D:\\Apps\\Tabula 31.1\\data.tdb",
    "C:\\Tools\\putty\\putty.exe",
};

// One entry per stale program. Members left out keep their defaults, so empty strings mean "not
// recorded".
const StaleProgram kStale[] = {
    {.name = "Quill Notes",
     .installLocation = L + "\\Programs\\Quill Notes",
     .uninstaller = L + "\\Programs\\Quill Notes\\unins000.exe",
     .left = {L + "\\Programs\\Quill Notes\\notes.db", R + "\\Quill Notes\\settings.json",
              kUserPrograms + "\\Quill Notes\\Quill Notes.lnk", kDesktop + "\\Quill Notes.lnk"},
     .own = {L + "\\Programs\\Quill Notes", R + "\\Quill Notes", kUserPrograms + "\\Quill Notes",
             kDesktop + "\\Quill Notes.lnk"}},
    {.name = "Harbor FTP",
     .machineWide = true,
     .installLocation = "D:\\Tools\\Harbor FTP\\",
     .uninstaller = "D:\\Tools\\Harbor FTP\\unins000.exe",
     .left = {"D:\\Tools\\Harbor FTP\\sites.xml", R + "\\Harbor FTP\\bookmarks.xml",
              kPublicDesktop + "\\Harbor FTP.lnk",
              kCommonStartMenu + "\\Programs\\Harbor FTP\\Harbor FTP.lnk"},
     .own = {"D:\\Tools\\Harbor FTP", R + "\\Harbor FTP", kPublicDesktop + "\\Harbor FTP.lnk",
             kCommonStartMenu + "\\Programs\\Harbor FTP"},
     .misses = {{kCommonStartMenu + "\\Programs\\Harbor FTP", Limit::NotLookedAt}}},
    {.name = "Pixel Forge 2",
     .uninstaller = "D:\\Games\\Pixel Forge 2\\unins000.exe",
     .left = {"D:\\Games\\Pixel Forge 2\\screenshots\\s1.png", "D:\\Games\\Pixel Forge 2\\config.ini",
              L + "\\Pixel Forge 2\\shadercache.bin", kLocalLow + "\\Pixel Forge\\saves\\slot1.sav"},
     .own = {"D:\\Games\\Pixel Forge 2", L + "\\Pixel Forge 2", kLocalLow + "\\Pixel Forge"},
     .misses = {{kLocalLow + "\\Pixel Forge", Limit::NotLookedAt}}},
    {.name = "Metro Mapper",
     .publisher = "Metro Labs",
     .installLocation = "D:\\Apps\\Metro Mapper",
     .uninstaller = "D:\\Apps\\Metro Mapper\\unins000.exe",
     .left = {"D:\\Apps\\Metro Mapper\\tiles\\t1.bin", R + "\\Metro Mapper\\prefs.ini", kHome + "\\.metromapper\\token",
              kTemp + "\\MetroMapper\\tile.tmp"},
     .own = {"D:\\Apps\\Metro Mapper", R + "\\Metro Mapper", kHome + "\\.metromapper", kTemp + "\\MetroMapper"},
     .misses = {{kHome + "\\.metromapper", Limit::NotLookedAt}, {kTemp + "\\MetroMapper", Limit::NotLookedAt}}},
    {.name = "Contoso Draw",
     .publisher = "Contoso",
     .installLocation = "D:\\Apps\\CDraw",
     .uninstaller = "D:\\Apps\\CDraw\\unins000.exe",
     .left = {"D:\\Apps\\CDraw\\settings.ini", "D:\\Apps\\CDraw\\logs\\draw.log", R + "\\CDraw\\recent.lst",
              R + "\\Contoso\\Draw\\brushes.ini"},
     .own = {"D:\\Apps\\CDraw", R + "\\Contoso\\Draw", R + "\\CDraw"},
     .misses = {{"D:\\Apps\\CDraw", Limit::NamedOtherwise}, {R + "\\CDraw", Limit::NamedOtherwise}}},
    {.name = "Ledger Lite",
     .installLocation = "D:\\Finance\\Ledger Lite",
     .uninstaller = "D:\\Finance\\Ledger Lite\\unins000.exe",
     .left = {"D:\\Finance\\Ledger Lite\\ledger.cfg", R + "\\Ledger Lite\\recent.xml"},
     .own = {"D:\\Finance\\Ledger Lite", R + "\\Ledger Lite"}},
    {.name = "Orca Browser",
     .publisher = "Orca Software",
     .installLocation = L + "\\Orca Browser\\Application",
     .uninstaller = L + "\\Orca Browser\\Application\\1.0\\Installer\\setup.exe",
     .left = {L + "\\Orca Browser\\User Data\\Default\\History", L + "\\Orca Browser\\Application\\debug.log",
              kDesktop + "\\Orca Browser.lnk"},
     .own = {L + "\\Orca Browser", kDesktop + "\\Orca Browser.lnk"}},
    {.name = "Tabula 3.11",
     .publisher = "Grid Labs",
     .machineWide = true,
     .installLocation = "D:\\Apps\\Tabula 3.11",
     .uninstaller = "D:\\Apps\\Tabula 3.11\\unins000.exe",
     .left = {"D:\\Apps\\Tabula 3.11\\user.cfg", kProgramData + "\\Grid Labs\\Tabula 3.11\\license.key"},
     .own = {"D:\\Apps\\Tabula 3.11", kProgramData + "\\Grid Labs"}},
    {.name = "Zephyr Sync",
     .publisher = "Zephyr",
     .uninstaller = L + "\\Zephyr Sync\\unins000.exe",
     .left = {L + "\\Zephyr Sync\\state.db", R + "\\Zephyr\\Zephyr Sync\\config.json"},
     .own = {L + "\\Zephyr Sync", R + "\\Zephyr"}},
    // Two stale programs share their vendor's folder, which nobody else uses.
    {.name = "Bramble Tasks",
     .publisher = "Bramble",
     .installLocation = "D:\\Apps\\Bramble Tasks",
     .uninstaller = "D:\\Apps\\Bramble Tasks\\unins000.exe",
     .left = {R + "\\Bramble\\Tasks\\tasks.db", L + "\\Bramble Tasks\\cache.bin"},
     .own = {R + "\\Bramble", L + "\\Bramble Tasks"}},
    {.name = "Bramble Notes",
     .publisher = "Bramble",
     .uninstaller = "D:\\Apps\\Bramble Notes\\unins000.exe",
     .left = {R + "\\Bramble\\Notes\\notes.db", L + "\\Bramble Notes\\cache.bin"},
     .own = {R + "\\Bramble", L + "\\Bramble Notes"}},
    {.name = "Kite Paint",
     .publisher = "Kite",
     .machineWide = true,
     .installLocation = "E:\\Kite Paint",
     .uninstaller = "E:\\Kite Paint\\unins000.exe",
     .left = {"E:\\Kite Paint\\brushes\\custom.brs", kProgramData + "\\Kite\\Kite Paint\\paint.db"},
     .own = {"E:\\Kite Paint", kProgramData + "\\Kite\\Kite Paint"}},
    {.name = "Sonar Player",
     .publisher = "Sonar Audio",
     .uninstaller = "D:\\Apps\\Sonar Player\\uninstall.exe",
     .displayIcon = "D:\\Apps\\Sonar Player\\sonar.exe",
     .left = {"D:\\Apps\\Sonar Player\\playlists\\mix.m3u", R + "\\Sonar Player\\library.db"},
     .own = {"D:\\Apps\\Sonar Player", R + "\\Sonar Player"}},
    // A single product's vendor folder, with the vendor's licence file loose in it.
    {.name = "Nimbus Backup",
     .publisher = "Nimbus",
     .installLocation = "D:\\Nimbus Backup",
     .uninstaller = "D:\\Nimbus Backup\\unins000.exe",
     .left = {"D:\\Nimbus Backup\\jobs\\daily.job", L + "\\Nimbus\\license.dat",
              L + "\\Nimbus\\Nimbus Backup\\index.db"},
     .own = {"D:\\Nimbus Backup", L + "\\Nimbus\\Nimbus Backup", L + "\\Nimbus\\license.dat"},
     .misses = {{L + "\\Nimbus\\license.dat", Limit::LooseInVendor}}},
    {.name = "Aurora Clock",
     .installLocation = L + "\\Programs\\Aurora Clock",
     .uninstaller = L + "\\Programs\\Aurora Clock\\unins000.exe",
     .left = {kDesktop + "\\Aurora Clock.lnk", kUserPrograms + "\\Aurora Clock\\Aurora Clock.lnk"},
     .own = {kDesktop + "\\Aurora Clock.lnk", kUserPrograms + "\\Aurora Clock"}},
    {.name = "Drift Editor 2019",
     .publisher = "Drift",
     .installLocation = "D:\\Apps\\Drift Editor 2019\\",
     .uninstaller = "D:\\Apps\\Drift Editor 2019\\unins000.exe",
     .left = {"D:\\Apps\\Drift Editor 2019\\plugins\\x.cfg", R + "\\Drift Editor 2019\\editor.ini"},
     .own = {"D:\\Apps\\Drift Editor 2019", R + "\\Drift Editor 2019"}},
    // Installed per user by a self-updater that writes its key with %LOCALAPPDATA% in a REG_SZ.
    {.name = "Blip",
     .publisher = "Blip Inc.",
     .uninstallString = "\"%LOCALAPPDATA%\\Blip\\Update.exe\" --uninstall",
     .left = {L + "\\Blip\\packages\\Blip-1.0.0-full.nupkg", L + "\\Blip\\SquirrelSetup.log",
              R + "\\Blip\\Cache\\data_0"},
     .own = {L + "\\Blip", R + "\\Blip"}},
    {.name = "Pebble",
     .publisher = "Pebble",
     .installLocation = "D:\\Apps\\Pebble",
     .uninstaller = "D:\\Apps\\Pebble\\unins000.exe",
     .left = {"D:\\Apps\\Pebble\\pebble.db", R + "\\Pebble\\settings.ini"},
     .own = {"D:\\Apps\\Pebble", R + "\\Pebble"},
     .misses = {{"D:\\Apps\\Pebble", Limit::BorneByAnother}, {R + "\\Pebble", Limit::BorneByAnother}}},
    {.name = "Glacier Vault 5",
     .publisher = "Glacier",
     .machineWide = true,
     .installLocation = "D:\\Glacier\\Vault 5",
     .uninstaller = "D:\\Glacier\\Vault 5\\unins000.exe",
     .left = {"D:\\Glacier\\Vault 5\\vault.idx", R + "\\Glacier Vault 5\\prefs.ini"},
     .own = {"D:\\Glacier\\Vault 5", R + "\\Glacier Vault 5"}},
    {.name = "Maple Invoice",
     .publisher = "Maple Soft",
     .installLocation = "D:\\Apps\\Maple Invoice",
     .uninstaller = "D:\\Apps\\Maple Invoice\\unins000.exe",
     .left = {"D:\\Apps\\Maple Invoice\\invoice.cfg", R + "\\Maple Soft\\Maple Invoice\\templates.db"},
     .own = {"D:\\Apps\\Maple Invoice", R + "\\Maple Soft\\Maple Invoice"}},
    {.name = "Comet Zip",
     .machineWide = true,
     .installLocation = "C:\\Tools\\Comet Zip",
     .uninstaller = "C:\\Tools\\Comet Zip\\unins000.exe",
     .left = {"C:\\Tools\\Comet Zip\\comet.ini", kTemp + "\\CometZip\\extract.tmp"},
     .own = {"C:\\Tools\\Comet Zip", kTemp + "\\CometZip"},
     .misses = {{kTemp + "\\CometZip", Limit::NotLookedAt}}},
    // Its uninstaller was the setup program the user downloaded, deleted since.
    {.name = "Ember Reader",
     .publisher = "Ember",
     .installLocation = L + "\\Programs\\Ember Reader",
     .uninstallString = "\"" + kHome + "\\Downloads\\EmberReaderSetup.exe\" /uninstall",
     .left = {L + "\\Programs\\Ember Reader\\cache\\page.bin", R + "\\Ember Reader\\library.json"},
     .own = {L + "\\Programs\\Ember Reader", R + "\\Ember Reader"}},
    {.name = "Falcon VPN",
     .publisher = "Falcon Networks",
     .machineWide = true,
     .uninstaller = "C:\\Program Files\\Falcon VPN\\uninstall.exe",
     .left = {kProgramData + "\\Falcon VPN\\logs\\vpn.log", kCommonStartMenu + "\\Falcon VPN\\Falcon VPN.lnk"},
     .own = {kProgramData + "\\Falcon VPN", kCommonStartMenu + "\\Falcon VPN"}},
    {.name = "Iris Capture",
     .publisher = "Iris",
     .installLocation = "D:\\Apps\\Iris Capture",
     .uninstaller = "D:\\Apps\\Iris Capture\\unins000.exe",
     .left = {"D:\\Apps\\Iris Capture\\hotkeys.ini", R + "\\Iris Capture\\settings.ini"},
     .own = {"D:\\Apps\\Iris Capture", R + "\\Iris Capture"}},
    {.name = "Terra Maps",
     .keyName = "TerraMaps_is1",
     .installLocation = L + "\\Programs\\Terra Maps\\",
     .uninstaller = L + "\\Programs\\Terra Maps\\unins000.exe",
     .left = {L + "\\Programs\\Terra Maps\\maps\\region.map", R + "\\Terra Maps\\prefs.ini"},
     .own = {L + "\\Programs\\Terra Maps", R + "\\Terra Maps"}},
    {.name = "Quartz Terminal",
     .publisher = "Quartz",
     .installLocation = "D:\\Apps\\Quartz Terminal",
     .uninstaller = "D:\\Apps\\Quartz Terminal\\unins000.exe",
     .left = {R + "\\Quartz\\Quartz Terminal\\profiles.json", L + "\\Quartz Terminal\\state.db"},
     .own = {R + "\\Quartz\\Quartz Terminal", L + "\\Quartz Terminal"}},
    {.name = "Osprey Mail",
     .publisher = "Osprey",
     .installLocation = L + "\\Osprey Mail",
     .uninstaller = L + "\\Osprey Mail\\unins000.exe",
     .left = {L + "\\Osprey Mail\\profile\\prefs.js", kHome + "\\.osprey\\lock"},
     .own = {L + "\\Osprey Mail", kHome + "\\.osprey"},
     .misses = {{kHome + "\\.osprey", Limit::NotLookedAt}}},
    // Beside a live product of the same vendor, in the vendor's shared folders.
    {.name = "Northwind Studio",
     .publisher = "Northwind",
     .installLocation = "D:\\Apps\\Northwind Studio",
     .uninstaller = "D:\\Apps\\Northwind Studio\\unins000.exe",
     .left = {"D:\\Apps\\Northwind Studio\\user.cfg", R + "\\Northwind\\Northwind Studio\\studio.ini"},
     .own = {"D:\\Apps\\Northwind Studio", R + "\\Northwind\\Northwind Studio"}},
    {.name = "Wingtip Toys Builder",
     .publisher = "Wingtip Toys",
     .machineWide = true,
     .uninstaller = "C:\\Program Files\\Wingtip Toys\\Builder\\unins000.exe",
     .left = {kProgramData + "\\Wingtip Toys\\Builder\\projects.db"},
     .own = {kProgramData + "\\Wingtip Toys\\Builder"}},
    {.name = "Tailspin Racer",
     .publisher = "Tailspin Toys",
     .installLocation = L + "\\Programs\\Tailspin Racer\\",
     .uninstaller = L + "\\Programs\\Tailspin Racer\\unins000.exe",
     .left = {L + "\\Programs\\Tailspin Racer\\logs\\race.log", L + "\\Tailspin Toys\\Racer\\garage.sav",
              kDesktop + "\\Tailspin Racer.lnk"},
     .own = {L + "\\Programs\\Tailspin Racer", L + "\\Tailspin Toys\\Racer", kDesktop + "\\Tailspin Racer.lnk"}},
    // Its vendor's folder holds only its own, but a live sibling bears the vendor's name.
    {.name = "Fourth Coffee Brew",
     .publisher = "Fourth Coffee",
     .installLocation = "D:\\Apps\\Fourth Coffee Brew",
     .uninstaller = "D:\\Apps\\Fourth Coffee Brew\\unins000.exe",
     .left = {R + "\\Fourth Coffee\\Brew\\brew.ini", L + "\\Fourth Coffee Brew\\recipes.db"},
     .own = {R + "\\Fourth Coffee\\Brew", L + "\\Fourth Coffee Brew"}},
    {.name = "Litware Reader",
     .publisher = "Litware",
     .installLocation = "D:\\Apps\\Litware Reader",
     .uninstaller = "D:\\Apps\\Litware Reader\\unins000.exe",
     .left = {"D:\\Apps\\Litware Reader\\reader.cfg", kProgramData + "\\Litware\\license.dat",
              kProgramData + "\\Litware\\Reader\\cache.db"},
     .own = {"D:\\Apps\\Litware Reader", kProgramData + "\\Litware\\Reader", kProgramData + "\\Litware\\license.dat"},
     .misses = {{kProgramData + "\\Litware\\license.dat", Limit::LooseInVendor}}},
    // Publishers written with their legal form, whose folders are named without it.
    {.name = "Contoso Sketch",
     .publisher = "Contoso Ltd.",
     .installLocation = "D:\\Apps\\Contoso Sketch",
     .uninstaller = "D:\\Apps\\Contoso Sketch\\unins000.exe",
     .left = {"D:\\Apps\\Contoso Sketch\\sketch.cfg", R + "\\Contoso\\Sketch\\strokes.db"},
     .own = {"D:\\Apps\\Contoso Sketch", R + "\\Contoso\\Sketch"}},
    {.name = "Fabrikam Budget",
     .publisher = "Fabrikam Inc",
     .installLocation = L + "\\Programs\\Fabrikam Budget",
     .uninstaller = L + "\\Programs\\Fabrikam Budget\\unins000.exe",
     .left = {L + "\\Programs\\Fabrikam Budget\\budget.db", L + "\\Fabrikam\\Budget\\2023.bud",
              R + "\\Fabrikam\\Budget\\prefs.ini"},
     .own = {L + "\\Programs\\Fabrikam Budget", L + "\\Fabrikam\\Budget", R + "\\Fabrikam\\Budget"}},
    {.name = "Adatum Tracker",
     .publisher = "Adatum Corporation",
     .uninstaller = "D:\\Apps\\Adatum Tracker\\unins000.exe",
     .left = {"D:\\Apps\\Adatum Tracker\\tracks.gpx", R + "\\Adatum\\Tracker\\tracker.cfg",
              kUserPrograms + "\\Adatum\\Adatum Tracker.lnk"},
     .own = {"D:\\Apps\\Adatum Tracker", R + "\\Adatum", kUserPrograms + "\\Adatum"}},
    {.name = "Litware Scan",
     .publisher = "Litware GmbH",
     .installLocation = "D:\\Apps\\Litware Scan",
     .uninstaller = "D:\\Apps\\Litware Scan\\unins000.exe",
     .left = {"D:\\Apps\\Litware Scan\\scan.cfg", L + "\\Litware\\Scan\\history.db"},
     .own = {"D:\\Apps\\Litware Scan", L + "\\Litware"}},
    // Also its name and its child in the vendor's folder written without the version.
    {.name = "Proseware Scribe 2018",
     .publisher = "Proseware, LLC",
     .installLocation = "D:\\Apps\\Proseware Scribe 2018",
     .uninstaller = "D:\\Apps\\Proseware Scribe 2018\\unins000.exe",
     .left = {"D:\\Apps\\Proseware Scribe 2018\\scribe.cfg", R + "\\Proseware\\Scribe\\templates.db",
              L + "\\Proseware Scribe\\spell.dic"},
     .own = {"D:\\Apps\\Proseware Scribe 2018", R + "\\Proseware\\Scribe", L + "\\Proseware Scribe"}},
    {.name = "Tailspin Glide",
     .publisher = "Tailspin Co.",
     .uninstaller = L + "\\Programs\\Tailspin Glide\\unins000.exe",
     .left = {L + "\\Tailspin\\Glide\\glide.sav", R + "\\Tailspin Glide\\settings.ini"},
     .own = {L + "\\Tailspin\\Glide", R + "\\Tailspin Glide"}},
    {.name = "Wingtip Canvas",
     .publisher = "Wingtip S.A.",
     .machineWide = true,
     .uninstaller = "C:\\Program Files\\Wingtip Canvas\\unins000.exe",
     .left = {kProgramData + "\\Wingtip\\Canvas\\canvas.cfg",
              kCommonStartMenu + "\\Wingtip Canvas\\Wingtip Canvas.lnk"},
     .own = {kProgramData + "\\Wingtip\\Canvas", kCommonStartMenu + "\\Wingtip Canvas"}},
    {.name = "Northwind Mail",
     .publisher = "Northwind AG",
     .uninstaller = "D:\\Apps\\Northwind Mail\\unins000.exe",
     .left = {L + "\\Northwind\\Mail\\mail.db", R + "\\Northwind Mail\\accounts.ini"},
     .own = {L + "\\Northwind\\Mail", R + "\\Northwind Mail"}},
    // Its name and its child in the vendor's folder written without the version.
    {.name = "Kite Draw 2018",
     .publisher = "Kite",
     .uninstaller = "D:\\Apps\\Kite Draw 2018\\unins000.exe",
     .left = {R + "\\Kite Draw\\draw.ini", R + "\\Kite\\Draw\\brushes.ini"},
     .own = {R + "\\Kite Draw", R + "\\Kite\\Draw"}},
};

// The share of the own leftovers in the places the search looks that the
// check must offer, at least, in percent.
constexpr int kFloorPercent = 90;

// A path as compared: without ASCII case and trailing separators.
std::string comparable(std::string path) {
    // Slashes become backslashes and ASCII letters lowercase, so host-style and Windows-style
    // spellings compare equal. For example, "D:/Tools/Harbor FTP/" becomes "d:\tools\harbor ftp".
    for (char& c : path) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // Trailing separators were trimmed just above, so "D:\Tools\Harbor FTP\" as recorded equals
    // "D:\Tools\Harbor FTP".
    return path;
}
// True when path is the folder itself or lies beneath it.
bool within(const std::string& path, const std::string& folder) {
    const std::string p = comparable(path), f = comparable(folder);
    // The separator check stops a plain prefix from matching: "D:\Apps\GhostX\x.dat" is not within
    // "D:\Apps\Ghost", because the character after the prefix is 'X', not '\'.
    return p.compare(0, f.size(), f) == 0 && (p.size() == f.size() || p[f.size()] == '\\');
}

// The leftover check's list, read back: each program's name and its paths.
std::map<std::string, std::vector<std::string>> offeredByProgram(const QString& listing) {
    // Maps each program name to the paths listed under it.
    std::map<std::string, std::vector<std::string>> offered;
    // Holds the name of the latest header line; any path appearing before the first header is
    // filed under the empty name.
    std::string program;
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts)) {
        // A header begins with "■ ". The name is the text after that marker, up to the first
        // full-width opening parenthesis; "■ Quill Notes（…" gives "Quill Notes".
        if (line.startsWith(u("■ "))) {
            program = line.mid(2).section(u("（"), 0, 0).toStdString();
            // Indexing the map creates the entry, so a header with no paths still appears, with an
            // empty list.
            offered[program];
        } else {
            // Every non-header line is taken as a path, with surrounding whitespace removed.
            offered[program].push_back(line.trimmed().toStdString());
        }
    }
    return offered;
}

// Builds one machine holding installed, unregistered and stale programs together. The leftover
// check is then judged against the tables above.
class LeftoverRecall : public LeftoverEvidenceTest {
protected:
    LeftoverRecall() {
        for (const LiveProgram& live : kLive) {
            // Each installed program is registered per-user with its publisher, and its outside
            // data files are created.
            liveProgram(kUserUninstall, live.name, live.name, live.folder, "\"Publisher\"=\"" + live.publisher + "\"");
            for (const std::string& file : live.data) m.file(file);
        }
        // Files ending in .exe get the content "MZ"; all other files are empty.
        for (const std::string& file : kUnregistered) m.file(file, file.ends_with(".exe") ? "MZ" : "");
        for (const StaleProgram& p : kStale) {
            // Every key gets DisplayName and UninstallString. The uninstaller path is wrapped in
            // quotes unless uninstallString gives the whole command as written.
            std::string values = "\"DisplayName\"=\"" + std::string(p.name) + "\"\n\"UninstallString\"=\"" +
                                 reg(p.uninstallString.empty() ? "\"" + p.uninstaller + "\"" : p.uninstallString) +
                                 "\"\n";
            // Optional values are added only when set, so an entry without InstallLocation gives
            // the check nothing but its name, publisher and uninstaller to go on.
            if (!p.publisher.empty()) values += "\"Publisher\"=\"" + reg(p.publisher) + "\"\n";
            if (!p.installLocation.empty()) values += "\"InstallLocation\"=\"" + reg(p.installLocation) + "\"\n";
            if (!p.displayIcon.empty()) values += "\"DisplayIcon\"=\"" + reg(p.displayIcon) + "\"\n";
            // The key name is the display name unless keyName overrides it, as it does for Terra
            // Maps with "TerraMaps_is1".
            key((p.machineWide ? kMachineUninstall : kUserUninstall) + (p.keyName.empty() ? p.name : p.keyName),
                values);
            // Only the left files are created, never the uninstallers, so each key points at an
            // uninstaller that is gone.
            for (const std::string& file : p.left) m.file(file, "left");
        }
    }
    // The leftover-check flow is the one this suite exercises.
    LeftoverFlow flow() const override { return LeftoverFlow::CleanAll; }

    // Whether the path, and each file, link and empty folder in it, lies in
    // the own leftovers of the stale programs (which the clean-all takes
    // together, whichever program it lists them under).
    bool onlyStaleProgramsOwn(const std::string& path) const {
        // The list collects the host paths of all stale programs' own leftovers, so a path listed
        // under one program passes when another stale program owns it.
        std::vector<std::string> ownHosts;
        for (const StaleProgram& p : kStale)
            for (const std::string& o : p.own) ownHosts.push_back(m.host(o).string());
        auto isOwn = [&](const std::filesystem::path& host) {
            return std::any_of(ownHosts.begin(), ownHosts.end(),
                               [&](const std::string& o) { return liesIn(host.string(), o); });
        };
        const std::filesystem::path root = m.host(path);
        // If the path lies inside some own leftover, everything beneath it does too, and no walk
        // is needed.
        if (isOwn(root)) return true;
        // symlink_status does not follow links, so a file or link that is not own fails at once.
        // An empty folder that is not own fails too, since deleting it takes nothing anyone
        // claims.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(root)) || std::filesystem::is_empty(root))
            return false;
        // Non-empty folders are judged by what they hold: every file, link and empty folder
        // beneath must be own. Offering R\Northwind, for example, fails on the installed Northwind
        // Writer's writer.ini.
        for (auto it = std::filesystem::recursive_directory_iterator(root);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            // The iterator does not enter linked folders, so a link is judged as a single item,
            // like a file.
            const bool folder = it->is_directory() && !it->is_symlink();
            if ((!folder || std::filesystem::is_empty(it->path())) && !isOwn(it->path())) return false;
        }
        return true;
    }

    // Runs the leftover check; with the dialog open, act is called with its list.
    void check(const std::function<void(QDialog*, const QString&)>& act) {
        // A fresh scan runs each time. The check refuses to go on unless every stale program was
        // registered, since a missing record would make the scores meaningless.
        scan();
        for (const StaleProgram& p : kStale) ASSERT_NE(record(p.name), nullptr) << p.name;
        bool shown = false;
        // act runs while the dialog is still open. A dialog that act left visible is rejected, so
        // run() returns.
        setDialogShownHook([&](QDialog* d) {
            shown = true;
            act(d, d->findChild<QTextEdit*>("leftoverList")->toPlainText());
            if (d->isVisible()) d->reject();
        });
        run("scanAllResiduals");
        // The hook is cleared so dialogs opened later in the test are not touched.
        setDialogShownHook({});
        // No dialog means the check found no leftovers at all; the test fails here rather than
        // scoring an empty list.
        ASSERT_TRUE(shown) << "the check found nothing";
    }
};

}  // namespace

TEST_F(LeftoverRecall, TheCheckOffersNineInTenOwnLeftoversAndNothingElse) {
    QString listing;
    // check stops on its first fatal assertion only inside itself; ASSERT_NO_FATAL_FAILURE stops
    // this test too.
    ASSERT_NO_FATAL_FAILURE(check([&](QDialog*, const QString& list) { listing = list; }));
    const auto offered = offeredByProgram(listing);
    // A path counts as offered when it, or any folder containing it, appears under any program.
    // The program name does not matter.
    auto isOffered = [&](const std::string& path) {
        for (const auto& [program, list] : offered)
            for (const std::string& o : list)
                if (within(path, o)) return true;
        return false;
    };

    // Own leftovers in the places the search looks, each once, and those offered.
    std::set<std::string> counted, found;
    std::vector<std::string> notOwn;
    std::ostringstream table;
    table << std::left << std::setw(22) << "program" << std::setw(5) << "own" << std::setw(9) << "offered"
          << "missed\n";
    for (const StaleProgram& p : kStale) {
        // Keeps the table consistent: a miss naming a path outside the program's own list would
        // excuse nothing and fails here.
        for (const Miss& miss : p.misses)
            ASSERT_TRUE(std::any_of(p.own.begin(), p.own.end(), [&](const std::string& o) { return o == miss.path; }))
                << miss.path << " is among " << p.name << "'s own leftovers";
        int offeredHere = 0;
        std::string missed;
        for (const std::string& o : p.own) {
            // Each own leftover must exist, because the constructor's left files are what create
            // it; an item that no file creates would be wrong in the table.
            ASSERT_TRUE(exists(o)) << o;
            const auto miss = std::find_if(p.misses.begin(), p.misses.end(), [&](const Miss& listed) {
                return comparable(listed.path) == comparable(o);
            });
            // Only a NotLookedAt miss leaves the denominator. A path excused for another reason is
            // still counted and lowers the score if it is not offered.
            const bool lookedAt = miss == p.misses.end() || miss->limit != Limit::NotLookedAt;
            if (lookedAt) counted.insert(comparable(o));
            // An offered path is credited even when it is listed as a miss, so finding more never
            // fails the test.
            if (isOffered(o)) {
                ++offeredHere;
                if (lookedAt) found.insert(comparable(o));
                continue;
            }
            // A path that is neither offered nor listed as a miss is printed as MISSED. That marks
            // a real gap rather than an expected one.
            missed += "\n    " + o + " (" +
                      (miss == p.misses.end() ? "MISSED: the rules name it the program's own" : reason(miss->limit)) +
                      ")";
        }
        // One row per program: the own count, the offered count, and a note when the scan did not
        // judge the entry a leftover at all.
        table << std::setw(22) << p.name << std::setw(5) << p.own.size() << std::setw(9) << offeredHere
              << (record(p.name)->isOrphaned ? "" : "(not judged a leftover entry)") << missed << "\n";
    }
    // Every offered path, under whichever program it is listed, must consist only of stale
    // programs' own leftovers.
    for (const auto& [program, list] : offered)
        for (const std::string& path : list)
            if (!onlyStaleProgramsOwn(path)) notOwn.push_back(program + ": " + path);
    // The printed percentage is for the reader only. The pass or fail decision below uses
    // integers.
    table << "offered " << found.size() << " of the " << counted.size()
          << " own leftovers in the places the search looks (" << std::fixed << std::setprecision(1)
          << 100.0 * static_cast<double>(found.size()) / static_cast<double>(counted.size()) << "%)\n";
    std::cout << table.str();

    // Integer arithmetic avoids rounding. With 95 counted, 86 found gives 8600 against 8550 and
    // passes, while 85 found gives 8500 and fails.
    EXPECT_GE(found.size() * 100, counted.size() * kFloorPercent) << "see the table above";
    // Comparing against an empty vector makes a failure print every offending program and path.
    EXPECT_EQ(notOwn, std::vector<std::string>{}) << "offered what is not a stale program's own";
}

TEST_F(LeftoverRecall, CleanAllTakesExactlyWhatTheCheckOffered) {
    std::vector<std::string> offered;
    std::set<std::string> before;
    // Inside the open dialog, the offered paths are collected and the tree is snapshotted before
    // clean-all is pressed. Yes confirms and Ok dismisses the result.
    ASSERT_NO_FATAL_FAILURE(check([&](QDialog* d, const QString& list) {
        for (const auto& [program, paths] : offeredByProgram(list))
            offered.insert(offered.end(), paths.begin(), paths.end());
        // The snapshot excludes the offered paths, so the comparison below sees only changes made
        // outside them.
        before = treeOutside(offered);
        answer({QMessageBox::Yes, QMessageBox::Ok});
        d->findChild<QPushButton*>("cleanAllButton")->click();
    }));
    ASSERT_FALSE(offered.empty());
    // changes() must describe no difference between the two snapshots.
    EXPECT_EQ(changes(before, treeOutside(offered)), "") << "only what was offered goes";
    for (const std::string& path : offered) {
        EXPECT_FALSE(exists(path)) << path << " was offered";
        // A path nested inside another offered folder goes to the Recycle Bin with that folder, so
        // only the outermost offered paths are checked with recycled().
        const bool inAnother = std::any_of(offered.begin(), offered.end(), [&](const std::string& outer) {
            return comparable(outer) != comparable(path) && within(path, outer);
        });
        if (!inAnother) {
            EXPECT_TRUE(recycled(path)) << path << " goes to the Recycle Bin";
        }
    }
}
