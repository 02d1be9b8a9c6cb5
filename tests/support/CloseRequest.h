#pragma once
// The X protocol pieces that the tests of the real program share: an atom by
// its name, and the request the close button sends under a window manager.

#include <QDebug>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// The atom of that name on the connection; XCB_ATOM_NONE when the server
// gave none.
inline xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Asks a window to close, as the close button does under a window manager:
// WM_DELETE_WINDOW from a connection of its own. The connection stays until
// the server has answered the request. An X server that finds a request and
// the sender's hang-up together (a busy Xvfb reads late) closes the client
// without carrying the request out, and the program never hears of it.
class CloseRequest
{
public:
    CloseRequest() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_protocols = internAtom(m_connection, "WM_PROTOCOLS");
        m_delete = internAtom(m_connection, "WM_DELETE_WINDOW");
    }
    ~CloseRequest() { xcb_disconnect(m_connection); }
    CloseRequest(const CloseRequest &) = delete;
    CloseRequest &operator=(const CloseRequest &) = delete;

    bool isValid() const
    {
        return !xcb_connection_has_error(m_connection) && m_protocols != XCB_ATOM_NONE && m_delete != XCB_ATOM_NONE;
    }

    // True once the server has carried the request out.
    bool send(quint32 window)
    {
        if (!isValid())
            return false;
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_protocols;
        event.data.data32[0] = m_delete;
        event.data.data32[1] = XCB_CURRENT_TIME;
        const xcb_void_cookie_t cookie = xcb_send_event_checked(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT,
                                                                reinterpret_cast<const char *>(&event));
        xcb_generic_error_t *error = xcb_request_check(m_connection, cookie);
        if (error)
            qWarning() << "close request to window" << window << "refused with X error" << error->error_code;
        std::free(error);
        return !error && !xcb_connection_has_error(m_connection);
    }

private:
    xcb_connection_t *m_connection;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_delete = XCB_ATOM_NONE;
};

inline bool requestClose(quint32 window)
{
    return CloseRequest().send(window);
}
