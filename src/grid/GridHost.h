#pragma once

#include <QString>

#include <array>
#include <utility>
#include <vector>

// Messages a data grid sends to the form that holds it; the numbers are kept so that the
// replies and traces read the same as on the original platform.
constexpr int WM_USER = 0x0400;
constexpr int WM_GRIDNOTICE = WM_USER + 200;
constexpr int WM_GRIDPROGRESS = WM_USER + 202;
constexpr int WM_GRIDFREESNAPSHOT = WM_USER + 204;
constexpr int WM_GRIDUNDOCOUNT = WM_USER + 206;
constexpr int WM_GRIDESTIMATECLEARED = WM_USER + 208;
constexpr int WM_GRIDPAINTSTART = WM_USER + 210;
constexpr int WM_GRIDPAINTDONE = WM_USER + 212;
constexpr int WM_GRIDREADQUERY = WM_USER + 214;
constexpr int WM_GRIDREGDATACHANGED = WM_USER + 216;
constexpr int WM_GRIDDATACHANGED = WM_USER + 218;

namespace qel {

// The three header-only read requests of a parent form (the main window's `DataReadStop`):
// element i asks a data-file read to stop at read query i + 1.
using DataReadStopFlags = std::array<bool, 3>;

// Reply of a parent form to WM_GRIDREADQUERY: 1 stops the read there, 0 goes on.
inline int DataReadStopReply(const DataReadStopFlags& stop, int wParam)
{
    if (wParam >= 1 && wParam <= 3)
        return stop[wParam - 1] ? 1 : 0;
    if (wParam == 4)
        return (stop[0] || stop[1] || stop[2]) ? 1 : 0;
    return 0;
}

// The form that holds a data grid. Every call is synchronous; only ReadQuery has a reply.
class GridHost {
public:
    virtual ~GridHost() = default;

    virtual void GridNotice() { }
    virtual void GridProgress(int /*stepDivisor*/) { }
    virtual void GridFreeSnapshot(int /*slot*/) { }
    virtual void GridUndoCount(int /*count*/) { }
    virtual void GridEstimateCleared() { }
    virtual void GridPaintStart() { }
    virtual void GridPaintDone() { }
    virtual int GridReadQuery(int /*query*/) { return 0; }
    virtual void GridRegDataChanged() { }
    virtual void GridDataChanged() { }

    // Shows an entry-correction message in an information box with one OK button.
    virtual void ShowEntryBox(const QString& /*text*/) { }

    // Dispatches a message by its number, as the grid sends it; returns the reply.
    int SendGridMessage(int message, int wParam)
    {
        switch (message) {
        case WM_GRIDNOTICE:
            GridNotice();
            break;
        case WM_GRIDPROGRESS:
            GridProgress(wParam);
            break;
        case WM_GRIDFREESNAPSHOT:
            GridFreeSnapshot(wParam);
            break;
        case WM_GRIDUNDOCOUNT:
            GridUndoCount(wParam);
            break;
        case WM_GRIDESTIMATECLEARED:
            GridEstimateCleared();
            break;
        case WM_GRIDPAINTSTART:
            GridPaintStart();
            break;
        case WM_GRIDPAINTDONE:
            GridPaintDone();
            break;
        case WM_GRIDREADQUERY:
            return GridReadQuery(wParam);
        case WM_GRIDREGDATACHANGED:
            GridRegDataChanged();
            break;
        case WM_GRIDDATACHANGED:
            GridDataChanged();
            break;
        default:
            break;
        }
        return 0;
    }
};

// A host that keeps every message it is sent (tests and scratch grids that need a trace).
class RecordingGridHost : public GridHost {
public:
    struct Message {
        int Number;
        int WParam;
        bool operator==(const Message&) const = default;
    };

    std::vector<Message> Messages;
    std::vector<QString> EntryBoxes;
    DataReadStopFlags ReadStop { false, false, false };

    void GridNotice() override { Messages.push_back({ WM_GRIDNOTICE, 0 }); }
    void GridProgress(int w) override { Messages.push_back({ WM_GRIDPROGRESS, w }); }
    void GridFreeSnapshot(int w) override { Messages.push_back({ WM_GRIDFREESNAPSHOT, w }); }
    void GridUndoCount(int w) override { Messages.push_back({ WM_GRIDUNDOCOUNT, w }); }
    void GridEstimateCleared() override { Messages.push_back({ WM_GRIDESTIMATECLEARED, 0 }); }
    void GridPaintStart() override { Messages.push_back({ WM_GRIDPAINTSTART, 0 }); }
    void GridPaintDone() override { Messages.push_back({ WM_GRIDPAINTDONE, 0 }); }
    int GridReadQuery(int w) override
    {
        Messages.push_back({ WM_GRIDREADQUERY, w });
        return DataReadStopReply(ReadStop, w);
    }
    void GridRegDataChanged() override { Messages.push_back({ WM_GRIDREGDATACHANGED, 0 }); }
    void GridDataChanged() override { Messages.push_back({ WM_GRIDDATACHANGED, 0 }); }
    void ShowEntryBox(const QString& text) override { EntryBoxes.push_back(text); }

    // The messages with the given number, in the order sent.
    std::vector<Message> Only(int number) const
    {
        std::vector<Message> result;
        for (const Message& m : Messages)
            if (m.Number == number)
                result.push_back(m);
        return result;
    }
    // Messages other than progress messages.
    std::vector<Message> WithoutProgress() const
    {
        std::vector<Message> result;
        for (const Message& m : Messages)
            if (m.Number != WM_GRIDPROGRESS)
                result.push_back(m);
        return result;
    }
    void Clear()
    {
        Messages.clear();
        EntryBoxes.clear();
    }
};

} // namespace qel
