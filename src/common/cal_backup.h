// Backup copies of the calibration files that the instrument families save, kept in
// "calibration_backups\" under a name that says which instrument and when.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Folder of the backups, relative to the working folder.
inline constexpr const char* kCalibrationBackupFolder = "calibration_backups\\";

// A text from an instrument or a file made safe as part of a file name: only the
// characters A-Z, a-z, 0-9, ".", "_" and "-" are kept and every run of dots becomes
// one dot, so that no ".." passes. Pure.
std::string ALL_SanitiseFileNamePart(std::string_view text);

// Name of a backup taken at the given local stamp ("%yyyy%mm%dd_%hh%ii%ss"):
// folder + model + "_" + serial + "_" + certificate + "_" + stamp + ".txt" when the
// source name ends in ".txt" (any case), else ".json"; model, serial and certificate
// sanitised as above. Pure.
std::string ALL_MakeCalibrationBackupName(std::string_view model, std::string_view serial,
                                          std::string_view certificate, std::string_view stamp,
                                          std::string_view sourceFile);

// Copies a calibration file of at least one byte into "calibration_backups\" (created
// when missing) under the name above with the local time now. A backup of that name
// taken earlier in the same second is kept: the new copy gets "_2", "_3" ... before
// the extension. A missing or empty source is not copied; failures are not reported.
// Returns 0. Main thread.
int64_t ALL_BackupCalibrationFile(std::string_view model, std::string_view serial,
                                  std::string_view certificate, std::string_view sourceFile);
