#pragma once

#include <VellNetwork/vellnetwork_export.h>

#include <QMutex>
#include <QString>

#include <chrono>

//! \brief What a client shows of itself to a server that asks for a certificate.
struct ClientCertificate
{
    //! The path of a PEM file, or of a PFX file (".pfx", ".p12"), which also holds the key. On Windows a PFX file, or
    //! a certificate of the system's store, for example "CurrentUser\MY\THUMBPRINT". Empty for none.
    QString certificate;
    QString
        key; //!< the path of the PEM file of the private key; empty when certificate holds it too
    QString password; //!< of the key or of the PFX file; empty when it has none
};

//! \brief What every request of this process has in common besides its address.
//!
//! A change takes effect with the next request. On a thread that is inside a RequestScope all getters but stallTimeout() return
//! what its RequestContext says. Thread-safe.
class VELLNETWORK_EXPORT NetworkSettings
{
public:
    static NetworkSettings &instance();

    //! How long a request may go without a byte sent or received before it ends with
    //! QNetworkReply::TimeoutError; 30 s unless set. Zero or less waits for ever. Neither time in which the
    //! thread of the request runs no events counts, nor the time in which a request waits for a free connection.
    std::chrono::milliseconds stallTimeout() const;
    void setStallTimeout(std::chrono::milliseconds timeout);

    //! Sent as "Authorization: Bearer …" with every request, without blanks around it; an empty token
    //! (the default) sends no such header. The token is never logged, and a redirect never carries it
    //! to another host or port.
    QString accessToken() const;
    void setAccessToken(const QString &token);

    //! The path of a PEM file with certificate authorities that are trusted besides those of the system, for
    //! example the one of a company. Empty, the default, for those of the system alone. On Windows the file takes
    //! the place of the system's. A file that cannot be read ends each `https` request with
    //! QNetworkReply::SslHandshakeFailedError.
    QString caCertificates() const;
    void setCaCertificates(const QString &path);

    //! The certificate for servers that ask for one; none unless set.
    ClientCertificate clientCertificate() const;
    void setClientCertificate(const ClientCertificate &certificate);

    //! The proxy of all requests that do not go to this machine itself: `http://HOST:PORT`, with user name and
    //! password as in `http://USER:PASSWORD@HOST:PORT` where it wants them; `https` and `socks5h` are proxies too.
    //!
    //! Empty, the default, for the proxy of the system: of the environment variables `https_proxy`, `http_proxy`
    //! and `no_proxy`; on Windows of the system's settings. noProxy() for none.
    QString proxy() const;
    void setProxy(const QString &address);

    //! "none": the proxy() of a client that always connects directly.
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
