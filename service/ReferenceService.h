#pragma once

#include <service/faults/FaultRule.h>

#include <QString>
#include <QtGlobal>

#include <memory>

//! \brief How a ReferenceService is set up.
struct ServiceOptions
{
    QString dataDir; //!< made when it is missing; shared by several services only with a #database
    //! "postgresql://USER:PASSWORD@HOST:PORT/NAME" for records in PostgreSQL; empty for SQLite in #dataDir
    QString database;
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 0; //!< 0 for any free one
    QString accessLog; //!< a file that is appended to; empty for none, "-" for the standard error

    qint64 maxBodyBytes = Q_INT64_C(64) * 1024 * 1024 * 1024; //!< of one request
    //! How much contents may take on the disk; 0 for no limit but the disk's.
    qint64 storeQuotaBytes = 0;
    //! How long a change waits for another program that writes to the records.
    int busyTimeoutMs = 5000;

    //! Reads "127.0.0.1:8080" or "[::1]:8080" into listenAddress and port. \return false for anything else
    bool setListen(const QString &text);
};

//! \brief The document service: both REST interfaces, on SQLite or PostgreSQL and a folder of files.
//!
//! Serves from threads of its own, so that it may run inside a client's process; several may run in one,
//! each on a data folder of its own unless they share a database. While the data folder has no users everybody is the built-in user
//! "local", the owner of every project, and it listens on loopback addresses only.
//!
//! All functions may be called from any thread, start() and stop() from one at a time. Needs a
//! QCoreApplication.
class ReferenceService
{
public:
    explicit ReferenceService(const ServiceOptions &options);
    ~ReferenceService(); //!< stops
    ReferenceService(const ReferenceService &) = delete;
    ReferenceService &operator=(const ReferenceService &) = delete;

    //! Opens the data folder and serves; returns once requests are answered.
    //! \param error one sentence for the user when false is returned: the folder is in use by another service,
    //! the address cannot be had, it is not a loopback address and there are no users
    bool start(QString *error);

    //! Returns true if a service, in this process or another, is using the data folder.
    static bool isInUse(const QString &dataDir);

    //! Ends the connections and waits for the requests that are being worked on. What was answered stays.
    void stop();

    //! 0 when it is not running.
    quint16 port() const;

    //! "http://127.0.0.1:PORT/", the base address for clients; empty when it is not running.
    QString baseApi() const;

    //! \name Administration
    //! Of a running service. On refusal false or an empty text is returned, with the sentence in \a error.
    //! @{

    //! \return the user's access token; only its hash is kept.
    QString addUser(const QString &name, QString *error = nullptr);
    //! Ends what the user may do. What the user has made stays.
    bool removeUser(const QString &name, QString *error = nullptr);
    bool addProject(const QString &id, const QString &name, QString *error = nullptr);
    //! \param role "owner", "editor", "contributor", "viewer", or "none" to end the membership
    bool setRole(const QString &project, const QString &user, const QString &role,
                 QString *error = nullptr);
    //! @}

    //! Opens the access log again, which a log rotation has moved away. On failure the old one stays in use.
    bool reopenAccessLog(QString *error);

    //! Misbehaves as told, from the next request on.
    void addFault(const FaultRule &rule);
    void clearFaults();

private:
    class Private;
    std::unique_ptr<Private> d;
};
