#pragma once

#include <service/storage/dialect/SqlDialect.h>

#include <QUrl>

namespace service {

//! \brief PostgreSQL, 15 or later, which the services of several machines use at the same time.
//!
//! Changes follow one another in the whole database, as in SQLite: each holds an advisory lock from its beginning to its end.
class PostgresDialect : public SqlDialect
{
public:
    //! \param address "postgresql://USER:PASSWORD@HOST:PORT/DATABASE?OPTION=VALUE"; the options are those of libpq, "host" for the
    //! folder of a socket among them
    PostgresDialect(const QUrl &address, int busyTimeoutMs);

    QString name() const override;
    bool isShared() const override { return true; }
    void connect(const QString &connectionName) const override;
    DatabaseError error(const QSqlQuery &query) const override;
    void begin(Database &database) const override;
    void commit(Database &database) const override;
    void rollBack(Database &database) const override;
    void waitForDisk(Database &) const override {} // COMMIT does
    QString clockQuery() const override;
    void requireSound(Database &) const override {}
    int schema(Database &database) const override;
    void copyBefore(Database &, int) const override {} // backups are the database's own
    void migrateTo(Database &database, int version) const override;
    void finishOpening(Database &) const override {}
    int newestSchema() const override { return 3; }
    QString rowKey() const override { return QStringLiteral("id"); }
    QString jsonOfPairs(const QString &first, const QString &second) const override;
    QString matches(const QString &column) const override;
    QVariantList patternValues(const QString &pattern, const QString &options) const override;

private:
    const QUrl m_address;
    const int m_busyTimeoutMs;
};

} // namespace service
