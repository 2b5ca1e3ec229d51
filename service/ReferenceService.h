#pragma once

#include <service/faults/FaultRule.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

//! \brief The options of a ReferenceService.
struct ServiceOptions
{
    QString
        dataDir; //!< created if it is missing; only one service can use it at a time unless they share a #database
    //! "postgresql://USER:PASSWORD@HOST:PORT/NAME" for records in PostgreSQL; empty for SQLite in #dataDir
    QString database;
    QString listenAddress = QStringLiteral("127.0.0.1");
    quint16 port = 0; //!< 0 for any free one
    QString accessLog; //!< a file that is appended to; empty for none, "-" for the standard error

    //! Addresses of proxies, "ADDRESS" or "ADDRESS/BITS", that tell who the client is in `Forwarded` or `X-Forwarded-…`.
    QStringList trustedProxies;
    //! The path that everything is served below, "/documents"; empty for none.
    QString pathPrefix;
    //! With it a program of another machine may read the metrics; empty for none.
    QString metricsToken;

    qint64 maxBodyBytes = Q_INT64_C(64) * 1024 * 1024 * 1024; //!< of one request
    //! How many bytes the contents may take on the disk; 0 for no limit.
    qint64 storeQuotaBytes = 0;
    //! How long a change waits for another program that writes to the database.
    int busyTimeoutMs = 5000;
    //! How many connections to PostgreSQL may be open; a request waits #busyTimeoutMs for one, and then gets 503.
    int databaseConnections = 20;

    //! Sets listenAddress and port from a text such as "127.0.0.1:8080" or "[::1]:8080". \return false if it has another form
    bool setListen(const QString &text);
    //! Adds to trustedProxies. \return false if \a text has another form
    bool addTrustedProxy(const QString &text);
    //! Sets pathPrefix, without a slash at the end. \return false for a text that is no path
    bool setPathPrefix(const QString &text);
};

//! \brief The document service: both REST interfaces, on SQLite or PostgreSQL and a folder of files.
//!
//! Uses threads of its own, so that it can run inside the process of a client. A process may have several services, each with its
//! own data folder unless they share a database. As long as there are no users, every request is made by the built-in user "local", who
//! is the owner of every project, and the service listens on loopback addresses only.
//!
//! Thread-safe, except that start() and stop() must not be called at the same time. Requires a QCoreApplication.
class ReferenceService
{
public:
    explicit ReferenceService(const ServiceOptions &options);
    ~ReferenceService(); //!< stops
    ReferenceService(const ReferenceService &) = delete;
    ReferenceService &operator=(const ReferenceService &) = delete;

    //! Opens the data folder and begins to accept requests.
    //! \param error set to a sentence for the user if false is returned: the folder is in use by another service, the address is not
    //! available, or it is not a loopback address and there are no users
    bool start(QString *error);

    //! Returns true if a service, in this process or another, is using the data folder.
    static bool isInUse(const QString &dataDir);

    //! Lets a balancer know that the service is about to be stopped, while it goes on serving: GET /health/ready gets 503.
    void drain();

    //! Closes the connections and waits until the requests in progress have been processed.
    void stop();

    //! Returns the port; 0 if the service is not running.
    quint16 port() const;

    //! Returns the base address for clients, "http://127.0.0.1:PORT/" with the prefix; empty if the service is not running.
    QString baseApi() const;

    //! \name Administration
    //! The service must be running. On failure false or an empty string is returned, and \a error is set to a sentence for the user.
    //! @{

    //! \return the access token of the new user; only its hash is stored.
    QString addUser(const QString &name, QString *error = nullptr);
    //! Removes the user with all rights. Documents of the user are kept.
    bool removeUser(const QString &name, QString *error = nullptr);
    bool addProject(const QString &id, const QString &name, QString *error = nullptr);
    //! \param role "owner", "editor", "contributor", "viewer", or "none" to end the membership
    bool setRole(const QString &project, const QString &user, const QString &role,
                 QString *error = nullptr);
    //! @}

    //! Opens the access log again, for use after a log rotation. On failure the old file stays in use.
    bool reopenAccessLog(QString *error);

    //! Adds a fault, which takes effect with the next request.
    void addFault(const FaultRule &rule);
    void clearFaults();

private:
    class Private;
    std::unique_ptr<Private> d;
};
