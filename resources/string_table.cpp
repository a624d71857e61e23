/*
 * Maps integer resource ids to fixed prompt and dialog-title texts held in one function-local
 * static hash. LoadResourceString is the only way in: it looks an id up and gives an empty QString
 * when no entry has that id. The hash is built on the first lookup and shared by all later ones,
 * so callers need no setup call and no particular order of calls.
 */
#include "string_table.h"

#include <QHash>

namespace {

// Returns a const reference, so a lookup never copies the table. The reference stays valid until
// the program exits because the hash is a function-local static.
const QHash<int, QString> &table()
{
    // Built once, on the first call. C++11 makes that first initialization thread-safe, so
    // concurrent first lookups still see one complete table. The ids are sparse: 12003, 12015 and
    // 12026, for instance, have no entry and look up as empty. Entry 12006 holds a single blank,
    // so an isEmpty test tells it apart from an unknown id.
    static const QHash<int, QString> texts = {
        {12000, "Click on the flow line, where you want the arrowhead [enter=done, esc=quit]"},
        {12001,
         "Select flow-lines to remove arrowheads from [enter=remove arrowheads from "
         "selected, *=select all, esc=quit]"},
        {12002, "Pick Bolts, Joints and Liners to toggle display of show values [enter=done]"},
        {12004, "Pick the second corner for the print area  [esc=quit]"},
        {12005, "Pick the first corner for the print area [esc=quit]"},
        {12006, " "},
        {12007, "Move the mouse while keeping the mouse button pressed [enter=done, esc=done]"},
        {12008, "Move the mouse up or down to zoom in and out [enter=done, esc=done]"},
        {12009, "Enter first window point [esc=quit]"},
        {12010, "Enter Vertex [esc=quit]"},
        {12011, "Enter Vertex [enter=done, u=undo, c=close, esc=quit]"},
        {12012,
         "Select material queries to delete [enter=delete selected, *=select all, "
         "esc=quit]"},
        {12013, "Pick the Bolts to Graph [enter=done *=all esc=quit]"},
        {12014, "Pick the Joints to Graph[enter=done *=all esc=quit)"},
        {12016, "Pick the Liners to Graph [enter=done, *=all esc=quit]"},
        {12017, "Pick Location for Contour labels [esc=quit]"},
        {12018, "Pick the drawing tools to delete [enter=delete selected, *=all, esc=quit]"},
        {12019,
         "Pick the Material Queries you wish to write to the file [enter=done, *=all, "
         "esc=quit]"},
        {12020, "Pick the Material Queries to Graph [enter=done *=all esc=quit]"},
        {12021, "Pick the location to measure from [esc=quit]"},
        {12022, "Pick the location to measure to [esc=quit]"},
        {12023, "Pick the location for the text [esc=quit]"},
        {12024, "Pick the location for the arrow's head [esc=quit]"},
        {12025, "Pick the location for the arrow's tail [esc=quit]"},
        {12027, "Enter second window point [esc=quit]"},
        {12028, "Pick the boundary to add the query to [esc=quit]"},
        {12034, "Enter vertex to begin the displacement flow line [esc=quit]"},
        {12036, "Pick first point for the ellipse [esc=quit]"},
        {12037, "Pick second point for the ellipse [hold shift=circle esc=quit]"},
        {12038, "Pick the first corner for the rectangle [esc=quit]"},
        {12039, "Pick the second corner for the rectangle [hold shift=square esc=quit]"},
        {12040, "Pick the first vertex of the line [esc=quit]"},
        {12041, "Pick the next vertex of the line [esc=quit]"},
        {12045,
         "Select control point to move [Ctrl-C to copy entity, double-click=format, "
         "del=delete tool, esc=quit]"},
        {12046, "Pick the new location for the control point [enter=done, esc=quit]"},
        {12050, "Pick the first corner for the axis [esc=quit]"},
        {12051, "Pick the second corner for the axis [esc=quit]"},
        {12060, "Pick the OLD top-left point [esc=quit]"},
        {12061, "Pick the OLD bottom-right point [esc=quit]"},
        {12062, "Pick the NEW top-left point [esc=quit]"},
        {12063, "Pick the NEW bottom-right point(the tail) [esc=quit]"},
        {12065, "Pick any location with the value to be hi-lighted"},
        {12066, "Enter vertex to begin the flow line [esc=quit]"},
        {12067, "Select Flow-Lines to delete [enter=delete selected, *=select all, esc=quit]"},
        {12068, "Select Iso-Lines to delete [enter=delete selected, *=select all, esc=quit]"},
        {12069, "Enter first window point to build the yield zone [esc=quit]"},
        {12070, "Enter second window point to build the yield zone [esc=quit]"},
        {12071, "Enter Vertex [enter=done, u=undo, esc=quit]"},
        {12072, "Enter first point to dimension [esc=quit]"},
        {12073, "Enter second point to dimension [esc=quit]"},
        {12074, "Enter offset distance for dimension lines"},
        {12075, "Pick a point on the line to measure angle of [esc=quit]"},
        {12076, "Pick a second point on the line to measure angle of [esc=quit]"},
        {12077, "Pick a point (off of the first line) to measure angle [esc=quit]"},
        {12078,
         "Select Displacement Flow-Lines to delete [enter=delete selected, *=select all, "
         "esc=quit]"},
        {12079, "Pick Location for Water Symbol [esc=quit]"},
        {12080, "Move the mouse around to rotate the object, click when done [esc=quit]"},
        {12081, "Select Yield-Lines to delete [enter=delete selected, *=select all, esc=quit]"},
        // Titles of the file dialogs.
        {61440, "Open"},
        {61441, "Save As"},
        {61444, "Save Copy As"},
    };
    // Handing back the static itself, not a copy, is what keeps every lookup after the first to a
    // hash probe.
    return texts;
}

} // namespace

// Callers get a copy of the stored text, so changing the result never touches the table.
QString LoadResourceString(int id)
{
    // QHash::value on a const hash never inserts. A missing id yields a default-constructed, empty
    // QString; for example, LoadResourceString(12003) returns "", while 61441 returns "Save As".
    return table().value(id);
}
