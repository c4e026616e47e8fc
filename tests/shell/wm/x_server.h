// The X server of a test, read through a connection of the test's own: the
// windows of a process, where X shows them and with what frame, without the
// program's help.
#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A window as X and the window manager show it.
struct XWindow {
    QRect client;      // absolute position and size of the window itself
    QMargins extents;  // _NET_FRAME_EXTENTS: the window manager's frame
    QString states;    // _NET_WM_STATE
    bool viewable = false;
    // A client at 100,120 of 400x300 with margins left 1, top 20, right 1, bottom 1 gives a frame
    // at 99,100 of 402x321.
    QRect Frame() const { return client.marginsAdded(extents); }
    bool Maximised() const
    {
        // Both directions must be present: a window maximised only in height or only in width does
        // not count. The match is on a part of the text, so the full atom names in `states`
        // satisfy it.
        return states.contains(QLatin1String("MAXIMIZED_VERT")) && states.contains(QLatin1String("MAXIMIZED_HORZ"));
    }
};

// Each query sends a request and waits for its reply, so a reading is as current as the server's
// answer. A failed request yields an empty or default value, which looks the same as a property
// that is not set; Connected() tells a lost connection apart. The object owns its connection and
// therefore cannot be copied.
class XServer {
public:
    // The screen a display name gives, DISPLAY's without one.
    explicit XServer(const char* display = nullptr) : c_(xcb_connect(display, &screen_)) {}
    ~XServer() { xcb_disconnect(c_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // An xcb connection that has failed stays failed. ReadXWindow relies on this when it asks
    // again after a read and then opens a new connection.
    bool Connected() const { return xcb_connection_has_error(c_) == 0; }
    xcb_window_t Root() const
    {
        // Needs a connection that was established, since the setup data comes from it. Read() gets
        // here only after a first reply has arrived.
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        // Stopping at the last screen keeps `it.data` valid even if `screen_` were too large.
        for (int i = 0; i < screen_ && it.rem > 1; ++i)
            xcb_screen_next(&it);
        return it.data->root;
    }
    xcb_connection_t* Connection() const { return c_; }

    xcb_atom_t Atom(const char* name)
    {
        // Atom numbers hold for the life of the server, so each name costs one round trip per
        // connection.
        const auto found = atoms_.find(name);
        if (found != atoms_.end())
            return found->second;
        auto reply = Take(xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        atoms_[name] = atom;
        return atom;
    }

    // A property of 32-bit values, at most `most` of them.
    std::vector<std::uint32_t> Longs(xcb_window_t w, const char* property, xcb_atom_t type,
                                     std::uint32_t most = 1024)
    {
        // The length counts units of four bytes, so the default of 1024 reads at most 4096 bytes.
        auto reply = Take(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, Atom(property), type, 0, most),
                                                 nullptr));
        // A property that is not set comes back with format 0, and one of another type with its
        // real type and no value; both end here.
        if (!reply || reply->format != 32 || reply->type != type)
            return {};
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 16 bytes make 4 values. They are copied because the reply is
        // freed on return.
        return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(reply.get()) / 4);
    }

    QString Text(xcb_window_t w, const char* property, xcb_atom_t type)
    {
        auto reply = Take(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, Atom(property), type, 0, 1024),
                                                 nullptr));
        if (!reply || reply->format != 8)
            return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    QString Name(xcb_window_t w) { return Text(w, "_NET_WM_NAME", Atom("UTF8_STRING")); }

    bool HasType(xcb_window_t w, const char* type)
    {
        for (std::uint32_t t : Longs(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM))
            if (t == Atom(type))
                return true;
        return false;
    }

    // A window manager announces itself on the root window and is alive.
    bool ManagerRuns()
    {
        const std::vector<std::uint32_t> child = Longs(Root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        if (child.size() != 1)
            return false;
        // The root property can outlive the manager that set it. Its child window does not, so
        // this second read comes back empty once the manager has gone.
        const std::vector<std::uint32_t> self = Longs(child[0], "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        return self.size() == 1 && self[0] == child[0];
    }

    // Every window of the process, top-level or not, mapped or not.
    std::vector<xcb_window_t> WindowsOf(std::int64_t pid)
    {
        std::vector<xcb_window_t> all, found;
        Walk(Root(), &all);
        for (xcb_window_t w : all) {
            const std::vector<std::uint32_t> p = Longs(w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
            // Windows that carry no _NET_WM_PID are left out.
            if (p.size() == 1 && p[0] == static_cast<std::uint32_t>(pid))
                found.push_back(w);
        }
        return found;
    }

    XWindow Read(xcb_window_t w)
    {
        XWindow x;
        // The map state first: a window shown has had the geometry it was
        // shown with, which the later requests then read.
        auto attributes = Take(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        if (!attributes)
            return x;
        auto geometry = Take(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        // The geometry's own x and y are relative to the parent, which may be the manager's frame,
        // so the window's origin is translated to root coordinates instead.
        auto at = Take(xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, Root(), 0, 0), nullptr));
        if (!geometry || !at)
            return x;
        x.client = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
        x.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const std::vector<std::uint32_t> e = Longs(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        // QMargins takes left, top, right, bottom, hence the changed order: values 1, 2, 20, 4
        // become left 1, top 20, right 2, bottom 4.
        if (e.size() == 4)  // left, right, top, bottom
            x.extents = QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
        QStringList names;
        for (std::uint32_t s : Longs(w, "_NET_WM_STATE", XCB_ATOM_ATOM))
            names << AtomName(s);
        x.states = names.join(QStringLiteral(", "));
        return x;
    }

    // The root window's pixels in a rectangle as 0xRRGGBB values, row by row;
    // empty when X cannot give them.
    std::vector<std::uint32_t> Pixels(const QRect& r)
    {
        auto image = Take(xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), static_cast<std::int16_t>(r.x()),
                          static_cast<std::int16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                          static_cast<std::uint16_t>(r.height()), 0xFFFFFFFFu),
            nullptr));
        const std::size_t n = std::size_t(r.width()) * std::size_t(r.height());
        if (!image || image->depth < 24 || std::size_t(xcb_get_image_data_length(image.get())) < n * 4)
            return {};
        const std::uint8_t* data = xcb_get_image_data(image.get());
        std::vector<std::uint32_t> out(n);
        // The bytes of a pixel are read as blue, green, red and one that is dropped: 33 22 11 00
        // in hex becomes 0x112233.
        for (std::size_t i = 0; i < n; ++i)
            out[i] = std::uint32_t(data[4 * i]) | (std::uint32_t(data[4 * i + 1]) << 8) |
                     (std::uint32_t(data[4 * i + 2]) << 16);
        return out;
    }

    bool OverrideRedirect(xcb_window_t w)
    {
        auto attributes = Take(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        return attributes && attributes->override_redirect;
    }

private:
    // xcb hands over replies allocated with malloc, which the caller must free. A null reply
    // passes through, so callers test the pointer.
    template <typename T>
    static std::unique_ptr<T, decltype(&std::free)> Take(T* reply)
    {
        return std::unique_ptr<T, decltype(&std::free)>(reply, &std::free);
    }

    // Adds the windows below `w`, but not `w` itself, each parent before its children. A window
    // that vanishes during the walk merely adds no children.
    void Walk(xcb_window_t w, std::vector<xcb_window_t>* out)
    {
        auto tree = Take(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int n = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < n; ++i) {
            out->push_back(children[i]);
            Walk(children[i], out);
        }
    }

    QString AtomName(xcb_atom_t atom)
    {
        auto reply = Take(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr));
        if (!reply)
            return {};
        // The name in the reply has no terminating zero, so its length must be passed.
        return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }

    // Must stay declared before `c_`: members are initialised in this order, and xcb_connect
    // writes the screen number here, which a later initialisation to 0 would overwrite.
    int screen_ = 0;
    xcb_connection_t* c_;
    std::map<std::string, xcb_atom_t> atoms_;
};
