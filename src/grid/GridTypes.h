#pragma once

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>

// Coordinates, option sets, states and the failure class shared by the data grid and the string grid.

namespace qel {

// A set of enumerators numbered from 0 (at most 32), kept as a bit mask.
template <typename E> class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> items)
    {
        for (E item : items)
            m_bits |= bit(item);
    }

    constexpr bool contains(E item) const { return (m_bits & bit(item)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr std::uint32_t bits() const { return m_bits; }
    static constexpr EnumSet fromBits(std::uint32_t bits)
    {
        EnumSet s;
        s.m_bits = bits;
        return s;
    }

    constexpr EnumSet& insert(E item)
    {
        m_bits |= bit(item);
        return *this;
    }
    constexpr EnumSet& remove(E item)
    {
        m_bits &= ~bit(item);
        return *this;
    }
    constexpr EnumSet& set(E item, bool on) { return on ? insert(item) : remove(item); }

    constexpr EnumSet operator+(EnumSet other) const { return fromBits(m_bits | other.m_bits); }
    constexpr EnumSet operator-(EnumSet other) const { return fromBits(m_bits & ~other.m_bits); }
    constexpr EnumSet operator*(EnumSet other) const { return fromBits(m_bits & other.m_bits); }
    constexpr EnumSet operator+(E item) const { return fromBits(m_bits | bit(item)); }
    constexpr EnumSet operator-(E item) const { return fromBits(m_bits & ~bit(item)); }
    constexpr bool operator==(const EnumSet&) const = default;

private:
    static constexpr std::uint32_t bit(E item) { return std::uint32_t(1) << static_cast<unsigned>(item); }
    std::uint32_t m_bits = 0;
};

// Failure texts of the grids.
inline const QString SGridIndexOutOfRange = QStringLiteral("Grid index out of range");
inline const QString STooManyDeleted = QStringLiteral("Too many rows or columns deleted");
inline const QString SGridTooLarge = QStringLiteral("Grid too large for operation");
inline const QString SFixedColTooBig = QStringLiteral("Fixed column count must be less than column count");
inline const QString SFixedRowTooBig = QStringLiteral("Fixed row count must be less than row count");
inline const QString SInsertLineError = QStringLiteral("Cannot insert or delete rows from grid");

// Largest number of entries an extent array (column widths, row heights, tab stops) may hold.
inline constexpr int MaxGridExtentCount = 0x7FFFFFD;

} // namespace qel

struct TGridCoord {
    int X = 0; // column
    int Y = 0; // row
    constexpr bool operator==(const TGridCoord&) const = default;
};

// Cells from (Left, Top) to (Right, Bottom), both corners included.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    constexpr bool operator==(const TGridRect&) const = default;
};

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking,
    goFixedColClick,
    goFixedRowClick,
    goFixedHotTrack
};
using TGridOptions = qel::EnumSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = qel::EnumSet<TGridDrawStateItem>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TGridDrawingStyle { gdsClassic, gdsThemed, gdsGradient };

// The fixed cell under the mouse: Coord (-1, -1) when there is none.
struct THotTrackCellInfo {
    TGridCoord Coord { -1, -1 };
    bool Pressed = false;
    int Button = 0; // Qt::MouseButton of the press
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

enum TBorderStyle { bsNone, bsSingle };

// Cell events of the grids. A drawing handler paints through the grid's Canvas() while it runs.
using TSelectCellEvent = std::function<void(int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(int ACol, int ARow, const QRect& Rect, TGridDrawState State)>;
using TFixedCellClickEvent = std::function<void(int ACol, int ARow)>;
using TGetEditEvent = std::function<void(int ACol, int ARow, QString& Value)>;
using TSetEditEvent = std::function<void(int ACol, int ARow, const QString& Value)>;
using TMovedEvent = std::function<void(int FromIndex, int ToIndex)>;

// The grids' own failures (index and size errors); the message is the text shown to the user.
class EInvalidGridOperation : public std::runtime_error {
public:
    explicit EInvalidGridOperation(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
