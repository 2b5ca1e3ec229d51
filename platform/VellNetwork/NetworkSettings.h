#pragma once

#include <VellNetwork/vellnetwork_export.h>

#include <QMutex>
#include <QString>

#include <chrono>

//! \brief The certificate that a client presents to a server that requires one.
//!
//! \since 0.1
struct ClientCertificate
{
    //! The path of a PEM file, or of a PFX file (".pfx", ".p12"), which also contains the key. On Windows a PFX file, or a
    //! certificate in the system's store, for example "CurrentUser\\MY\\THUMBPRINT". Empty for none.
    QString certificate;
    QString
        key; //!< the path of the PEM file of the private key; empty if #certificate contains it too
    QString password; //!< of the key or of the PFX file; empty if it has none
};

//! \brief The settings of all requests of this process.
//!
//! A change takes effect with the next request. On a thread that is inside a RequestScope all getters except stallTimeout() return
//! the values of its RequestContext. Thread-safe.
//!
//! \since 0.1
//! \sa VellBaseApi, RequestContext
class VELLNETWORK_EXPORT NetworkSettings
{
public:
    static NetworkSettings &instance();

    //! The time after which a request ends with QNetworkReply::TimeoutError if no byte is sent or received; 30 s by default. Zero or
    //! less: no limit. Time in which the thread of the request processes no events, or in which the request waits for a free
    //! connection, does not count.
    std::chrono::milliseconds stallTimeout() const;
    void setStallTimeout(std::chrono::milliseconds timeout);

    //! The token that is sent as "Authorization: Bearer …" with every request, without surrounding whitespace. If it is empty, the
    //! default, no such header is sent. The token is never logged and never sent to another host or port by a redirect.
    QString accessToken() const;
    void setAccessToken(const QString &token);

    //! The path of a PEM file with certificate authorities that are trusted in addition to those of the system, for example that of
    //! a company. Empty, the default, for those of the system only. On Windows the file replaces the authorities of the system. If
    //! the file cannot be read, each `https` request ends with QNetworkReply::SslHandshakeFailedError.
    QString caCertificates() const;
    void setCaCertificates(const QString &path);

    //! The certificate for servers that require one; none by default.
    ClientCertificate clientCertificate() const;
    void setClientCertificate(const ClientCertificate &certificate);

    //! The proxy of all requests that are not sent to the local machine: `http://HOST:PORT`, or
    //! `http://USER:PASSWORD@HOST:PORT` for a proxy with a password; the schemes `https` and `socks5h` are supported too.
    //!
    //! Empty, the default, for the proxy of the system: of the environment variables `https_proxy`, `http_proxy` and `no_proxy`; on
    //! Windows of the system's settings. noProxy() for none.
    QString proxy() const;
    void setProxy(const QString &address);

    //! Returns "none", the value of proxy() for a client that always connects directly.
    static QString noProxy();

private:
    NetworkSettings() = default;

    mutable QMutex m_mutex;
    std::chrono::milliseconds m_stallTimeout{30000};
    QString m_accessToken;
    QString m_caCertificates;
    ClientCertificate m_clientCertificate;
    QString m_proxy;
};
