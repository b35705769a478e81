#pragma once

#include "settings/AutomationProtocol.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Log settings of the batch run.
struct TAutoDataHistory {
    int Version = 0; // version of the program that wrote it
    int TrimStatus
        = 0; // 1 delete all records, 2 keep the last TrimRunsValue runs, 3 the last TrimDaysValue days
    int TrimRunsValue = 0;
    int TrimDaysValue = 0;
    int IUnused1 = 0;
    int IUnused2 = 0;
    QString SUnused1;
    QString SUnused2;
    bool WriteHist = false;
    bool ClearLog = false;
    bool MinimizeProg = false;
    bool BUnused1 = false;
    bool BUnused2 = false;

    bool operator==(const TAutoDataHistory&) const = default;
};

// One data pointer: a named group of input files (a folder and a file extension). The limits by
// modification days or dates belong to one run and are never stored.
struct TAutoDataPointer {
    int Version = 0;
    int Days = 0;
    int IUnused1 = 0;
    int IUnused2 = 0;
    QString TargetDir;
    QString FExt; // without the dot, at most 3 characters; empty for any extension
    QString SUnused1;
    QString SUnused2;
    bool LimitByDays = false;
    bool LimitByDates = false;
    bool BUnused1 = false;
    bool BUnused2 = false;
    QDateTime Date1;
    QDateTime Date2;
    double DUnused1 = 0;
    double DUnused2 = 0;

    bool operator==(const TAutoDataPointer&) const = default;
};


// The automation settings file "AUTOMATE.USR" in the folder (which ends in '/'). Kind is "D" for
// data protocols and "G" for graph protocols. Writers return false on a failure and report
// nothing; deleters return false when the file could not be rewritten.

QString DataHistoryToStr(const TAutoDataHistory& history);
bool WriteDataHistory(const QString& folder, const TAutoDataHistory& history);
// True when the stored history has 13 fields and every field it takes is valid, its version from
// 60 up to currentVersion; fields are stored as they pass, so a false result may leave some set.
bool ReadDataHistory(const QString& folder, TAutoDataHistory& history, int currentVersion);
void SetDataHistoryDefaults(TAutoDataHistory& history, int version);

// Fills the lists with the stored pointers, names sorted ignoring letter case (the first of
// names that differ only in case wins); invalid pointers are deleted from the file.
void LoadDataPointers(const QString& folder, QStringList& names, QStringList& texts);
bool AddDataPointerName(const QString& folder, const QString& name);
bool WriteDataPointer(const QString& folder, const QString& name, const TAutoDataPointer& pointer);
bool DeleteDataPointer(const QString& folder, const QString& name);
// The defaults with Version, TargetDir and FExt taken from the text.
void ParseDataPointer(const QString& folder, const QString& text, TAutoDataPointer& pointer);
void SetDataPointerDefaults(const QString& folder, TAutoDataPointer& pointer);
QString DataPointerToStr(const TAutoDataPointer& pointer);
bool IsValidDataPointerStr(const QString& text);

// Fills the lists with the stored protocols of the kind; invalid data protocols are deleted from
// the file. Graph protocols have no content: every stored text is accepted.
void LoadProtocols(const QString& folder, const QString& kind, QStringList& names, QStringList& texts);
bool AddProtocolName(const QString& folder, const QString& kind, const QString& name);
// The protocol's text in five pieces; the caller's record is not changed.
bool WriteProtocol(
    const QString& folder, const QString& kind, const QString& name, const TAutoDataProtocol& protocol);
bool DeleteProtocol(const QString& folder, const QString& kind, const QString& name);
QString GraphProtocolToStr(const TAutoDataProtocol& protocol);

namespace qel {

inline constexpr int ProtocolPieceCount = 5;

} // namespace qel
