#pragma once
// The one headless office process (LibreOffice) that the report writers
// share. Started on first use with a profile folder of its own, connected to
// within a bounded wait, reused by later documents, replaced when it died or
// stopped answering, and ended with the program, also when the program is
// killed: a small guardian process ends the office's process group and
// removes the profile as soon as the program is gone, and the next start
// removes whatever a dead program left all the same. Every request made to it is
// guarded (OfficeCall): a request that does not come back in time ends the
// process, which makes the request fail instead of hanging the caller.

#include <QString>
#include <memory>

class OfficeProcess
{
public:
    static OfficeProcess &instance();

    // The office program. By default the environment variable PCR_SOFFICE,
    // else "soffice" from the search path. Changing it ends a running office
    // started with another program.
    void setProgram(const QString &program);
    QString program() const;
    // Longest wait for a started office to accept the connection (ms);
    // 30000 by default, or the environment variable PCR_OFFICE_START_TIMEOUT.
    void setStartTimeout(int ms);
    // Longest wait for one request, e.g. loading or saving a document (ms);
    // 60000 by default.
    void setRequestTimeout(int ms);
    // Longest wait for the check that a running office still answers (ms);
    // 5000 by default.
    void setPingTimeout(int ms);
    int startTimeout() const;
    int requestTimeout() const;
    int pingTimeout() const;

    // Makes sure a live, answering office is connected: reuses the running
    // one, or (re)starts it. False, with lastError(), when none can be had.
    bool ensureRunning();
    bool isRunning() const;
    // Process id of the running office (its process group), 0 when none.
    qint64 processId() const;
    // How many times an office was started by this program.
    int starts() const;
    QString lastError() const;
    // Ends the office process: asked to terminate, killed when it does not
    // end in time. Also done when the application object goes away.
    void shutdown();

    // Profile folder of the running office, empty when none.
    QString profileFolder() const;

    // What programs that died (kill -9, a crash, a power cut) left in the
    // folder (the temporary folder by default): office profile folders whose
    // owner program is gone (the office's own temporary folders are inside
    // them), and the office processes still working in them. The processes
    // are killed with their process groups and the folders removed; those of
    // living programs are left alone. The offices' connection pipes of dead
    // programs go too, in the folder and where the office makes them.
    // Returns the number of folders removed. Called at the program's start.
    static int removeLeftovers(const QString &folder = QString());

    ~OfficeProcess();

private:
    OfficeProcess();
    friend class OfficeCall;
    struct Private;
    std::unique_ptr<Private> d;
};
