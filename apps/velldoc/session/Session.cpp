#include <velldoc/session/Session.h>

#include <velldoc/program/Text.h>
#include <velldoc/session/ServiceTexts.h>
#include <velldoc/system/Interrupt.h>

#include <algorithm>

namespace velldoc {

namespace {

using Reason = NetworkFailure::Reason;

//! Returns true if the error is not a refusal by the service.
bool hasNoAnswer(const VellError &error)
{
    switch (error.kind) {
    case VellError::Kind::Offline:
    case VellError::Kind::Certificate:
    case VellError::Kind::Proxy:
        return true;
    case VellError::Kind::TimedOut:
    case VellError::Kind::BadAddress:
        return error.httpStatus == 0;
    default:
        return false;
    }
}

//! Returns what the user can do if the service cannot be reached.
QString connectionAdvice(Reason reason)
{
    switch (reason) {
    case Reason::NameNotFound:
        return Text::tr("check the address.");
    case Reason::ConnectionRefused:
        return Text::tr("check the address, and that the service is running.");
    case Reason::CertificateUntrusted:
    case Reason::CertificateSelfSigned:
        return Text::tr("if it is the service of your organization, get the certificate of its "
                        "authority and pass it with --cacert FILE.");
    case Reason::CertificateExpired:
        return Text::tr("the administrator must renew it; check the date of this computer, too.");
    case Reason::CertificateWrongHost:
        return Text::tr("use the host name of the certificate.");
    case Reason::ClientCertificateNeeded:
        return Text::tr("pass your certificate with --cert FILE and --key FILE.");
    case Reason::ClientCertificateUnreadable:
        return Text::tr("check --cert, --key and VELLDOC_KEY_PASSWORD.");
    case Reason::NoTls:
        return Text::tr("check whether the address begins with http or https, and the port.");
    case Reason::ProxyNotFound:
    case Reason::ProxyUnreachable:
        return Text::tr("check --proxy and the variable https_proxy; \"--proxy none\" connects "
                        "directly.");
    case Reason::ProxyLoginNeeded:
        return Text::tr("pass them as in --proxy http://USER:PASSWORD@HOST:PORT.");
    case Reason::ProxyRefused:
        return Text::tr("ask the administrator of the proxy to allow requests to the service.");
    default:
        return Text::tr("check the address and the network, then try again.");
    }
}

//! \param text with or without a full stop, as services write it
//! \param advice what the user can do; may be empty
Failure failureOf(ExitCode code, QString text, const QString &advice, int httpStatus)
{
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x3002)))
        text.chop(1);
    const QString cause = Text::tr("%1.").arg(text);
    if (advice.isEmpty())
        return {code, cause, httpStatus};
    return {code, Text::tr("%1: %2").arg(text, advice), httpStatus, cause};
}

} // namespace

Session::Session(const Settings &settings) : m_settings(settings), m_documents(&m_session) {}

void Session::open()
{
    m_address = m_settings.url.isEmpty() ? m_embedded.start(m_settings.dataDir) : m_settings.url;
    VellConnection connection;
    connection.address = m_address;
    connection.accessToken = m_settings.token;
    connection.caCertificates = m_settings.caCertificates;
    connection.clientCertificate = {m_settings.certificate, m_settings.key, m_settings.keyPassword};
    connection.proxy = m_settings.proxy;

    VellError error;
    QEventLoop loop;
    QObject::connect(&m_session, &VellSession::opened, &loop, &QEventLoop::quit);
    QObject::connect(&m_session, &VellSession::openFailed, &loop, [&](const VellError &reason) {
        error = reason;
        loop.quit();
    });
    m_session.open(connection);
    wait(loop);
    if (error)
        throw describe(error);
    m_session.openProject(m_settings.project);
}

QString Session::baseApi() const
{
    return m_address.endsWith(QLatin1Char('/')) ? m_address : m_address + QLatin1Char('/');
}

QString Session::userId() const
{
    return m_session.user().id;
}

QString Session::userText(const QString &id)
{
    if (!id.isEmpty() && id != userId())
        loadNames();
    return m_session.userName(id);
}

QStringList Session::userIdsOf(const QString &text)
{
    loadNames();
    const QStringList ids = m_session.userIds(text);
    return ids.isEmpty() ? QStringList{text} : ids;
}

void Session::loadNames()
{
    if (m_hasNames)
        return;
    m_hasNames = true;
    VellError error; // if the service does not report names, identifiers are shown
    await(m_session.loadUserNames(), &error);
}

void Session::wait(QEventLoop &loop)
{
    Interrupt::check();
    loop.exec();
    Interrupt::check();
}

VellBulkResult Session::awaitAll(VellResult<VellBulkResult> *operation)
{
    VellBulkResult result = await(operation);
    if (!result.failed.isEmpty())
        throw describe(*result.failed.cbegin());
    return result;
}

//! Returns what to do if the service does not have a document or a route.
QString Session::missingAdvice() const
{
    // A program without a route for the user is not a document service.
    if (userId().isEmpty())
        return Text::tr("check the address.");
    const QList<VellProject> projects = user().projects;
    const bool isMember =
        std::any_of(projects.cbegin(), projects.cend(), [this](const VellProject &project) {
            return project.id == m_settings.project;
        });
    return isMember || isEmbedded()
        ? Text::tr("it may have been deleted; \"velldoc find NAME\" looks for it.")
        : Text::tr("\"velldoc projects\" lists your projects.");
}

Failure Session::describe(const VellError &error) const
{
    const QString words = error.detail.isEmpty() ? error.text : translatedServiceText(error.detail);
    if (error.kind == VellError::Kind::BadAddress && error.httpStatus == 0)
        return failureOf(ExitNoConnection, words, QString(), 0);
    if (hasNoAnswer(error)) {
        return failureOf(ExitNoConnection,
                         Text::tr("The service at %1 cannot be reached (%2)").arg(baseApi(), words),
                         connectionAdvice(error.reason), 0);
    }
    ExitCode code = ExitFailed;
    QString advice;
    switch (error.kind) {
    case VellError::Kind::BadAddress:
        return failureOf(ExitNoConnection, words, Text::tr("check the address."), 0);
    case VellError::Kind::NotSignedIn:
        code = ExitNotAllowed;
        advice = Text::tr("run \"velldoc login\" or pass --token.");
        break;
    case VellError::Kind::NotAllowed:
        code = ExitNotAllowed;
        advice = Text::tr("ask an owner of the project for the right.");
        break;
    case VellError::Kind::NotFound:
        code = ExitNotFound;
        advice = missingAdvice();
        break;
    case VellError::Kind::NoRoom:
        advice = Text::tr("free some space there.");
        break;
    case VellError::Kind::TooLarge:
        if (error.reason == Reason::BodyTooLarge)
            advice = Text::tr("ask the administrator of the server for a higher limit.");
        break;
    case VellError::Kind::Busy:
    case VellError::Kind::ServiceFailed:
        advice = Text::tr("try again later.");
        break;
    default:
        break;
    }
    return failureOf(code, words, advice, error.httpStatus);
}

} // namespace velldoc
