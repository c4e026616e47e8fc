/*
 * Opens a connection of its own to the X server, separate from Qt's, reads the RESOURCE_MANAGER
 * property of each screen's root window piece by piece, and closes the connection before
 * returning. Built without ZEFT_HAVE_XCB, the same function returns an empty list.
 */
#include "platform/x_resources.h"

#if defined(ZEFT_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

QList<QByteArray> XServerResources()
{
    QList<QByteArray> all;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) == 0) {
        for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0;
             xcb_screen_next(&it)) {
            QByteArray text;
            for (bool more = true; more;) {
                // The property offset counts 32-bit words, not bytes. One request brings at most
                // 8192 words, so a text of 40000 bytes comes as 32768 bytes, then 7232 from word
                // 8192 on.
                const auto words = static_cast<std::uint32_t>(text.size() / 4);
                std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
                    xcb_get_property_reply(c,
                                           xcb_get_property(c, 0, it.data->root, XCB_ATOM_RESOURCE_MANAGER,
                                                            XCB_ATOM_STRING, words, 8192),
                                           nullptr),
                    &std::free);
                more = false;
                if (reply && reply->format == 8 && reply->type == XCB_ATOM_STRING) {
                    text += QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                       xcb_get_property_value_length(reply.get()));
                    more = reply->bytes_after != 0;
                }
            }
            all << text;
        }
    }
    xcb_disconnect(c);
    return all;
}
#else
QList<QByteArray> XServerResources() { return {}; }
#endif
