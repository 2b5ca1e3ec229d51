#include <service/ChunkSender.h>
#include <service/SharedWorld.h>

#include <QJsonArray>
#include <QTest>

#include <atomic>
#include <memory>

//! Several services on one PostgreSQL database and one folder of contents.
class TestServiceSharedDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void othersServeWhatOneHasStored();
    void chunksOfOneFileGoToAllServices();
    void oneOfEqualProjectsIsCreated();
    void versionsAreNumberedOnce();
    void foldersNeverFormACycle();
    void lostConnectionIsOpenedAgain();
    void folderIsNotForSqliteMeanwhile();
    void missingDatabaseIsNamed();
    void anAcknowledgedChangeIsOnTheDisk();

private:
    HttpClient &client(int service) { return m_shared->client(service); }

    std::unique_ptr<SharedWorld> m_shared;
    ServiceWorld *m_world = nullptr; // with the first service
};

void TestServiceSharedDatabase::init()
{
    m_shared = std::make_unique<SharedWorld>();
    QVERIFY(m_shared->isStarted);
    m_world = &m_shared->first;
}

void TestServiceSharedDatabase::othersServeWhatOneHasStored()
{
    const QString id = m_world->makeFile("plan.dwg", {}, "a plan");
    QVERIFY(!id.isEmpty());
    const QString file = m_world->upload("a plan");
    for (int i = 0; i < SharedWorld::Services; ++i) {
        const QJsonObject document = client(i).get(ServiceWorld::documentPath(id)).object();
        QCOMPARE(document.value("name").toString(), QString("plan.dwg"));
        QCOMPARE(client(i).get("base-service/files/" + file).body, QByteArray("a plan"));
    }
}

void TestServiceSharedDatabase::chunksOfOneFileGoToAllServices()
{
    const ChunkSender file(4 * ChunkSender::ChunkBytes + 7);
    HttpAnswer answer;
    for (int i = 0; i < file.chunkCount(); ++i) {
        answer = file.send(client(i % 3), i);
        QVERIFY2(answer.isSuccess(), answer.body.constData());
        QCOMPARE(counters(answer), QString("%1/5").arg(i + 1));
    }
    const QString id = answer.object().value("fsFileId").toString();
    QVERIFY(client(2).get("base-service/files/" + id).body == file.content());
}

void TestServiceSharedDatabase::oneOfEqualProjectsIsCreated()
{
    std::atomic<int> created{0};
    m_shared->onEachService([&](HttpClient &, int service) {
        for (int i = 0; i < 10; ++i) {
            QString error;
            created +=
                m_shared->service(service).addProject(QString("project%1").arg(i), {}, &error);
        }
    });
    QCOMPARE(created.load(), 10);
}

void TestServiceSharedDatabase::versionsAreNumberedOnce()
{
    constexpr int Versions = 10;
    const QString id = m_world->makeFile("plan.dwg");
    QStringList files;
    for (int i = 0; i < 2; ++i)
        files.append(m_world->upload("version " + QByteArray::number(i)));
    std::atomic<int> changed{0};
    m_shared->onEachService([&](HttpClient &own, int service) {
        for (int i = 0; i < Versions; ++i) {
            const QJsonObject change{{"file", files.at((i + service) % 2)}};
            changed += own.put(ServiceWorld::documentPath(id), change).isSuccess();
        }
    });
    QCOMPARE(changed.load(), 3 * Versions);
    const QString numbers =
        "SELECT count(*) = max(number) AND count(*) = count(DISTINCT number) FROM version";
    QCOMPARE(m_world->sqlValue(numbers).toString(), QString("t"));
    QVERIFY(m_world->sqlValue("SELECT count(*) FROM version").toInt() > Versions);
}

void TestServiceSharedDatabase::foldersNeverFormACycle()
{
    const QStringList folders{m_world->makeFolder("a"), m_world->makeFolder("b"),
                              m_world->makeFolder("c")};
    for (int round = 0; round < 10; ++round) {
        m_shared->onEachService([&](HttpClient &own, int service) {
            own.put(ServiceWorld::documentPath(folders.at(service)),
                    ServiceWorld::below(folders.at((service + 1) % 3)));
        });
        const QString reachable = "WITH RECURSIVE tree (id) AS (SELECT id FROM document WHERE "
                                  "parent_id IS NULL UNION ALL "
                                  "SELECT d.id FROM document d JOIN tree t ON d.parent_id = t.id) "
                                  "SELECT count(*) FROM tree";
        QCOMPARE(m_world->sqlValue(reachable).toInt(), 3);
        for (const QString &folder : folders)
            QVERIFY(client(0)
                        .put(ServiceWorld::documentPath(folder), ServiceWorld::below({}))
                        .isSuccess());
    }
}

void TestServiceSharedDatabase::lostConnectionIsOpenedAgain()
{
    const QString id = m_world->makeFolder("before");
    for (int i = 0; i < SharedWorld::Services; ++i)
        QVERIFY(client(i).get(ServiceWorld::documentPath(id)).isSuccess());
    m_world->sqlValue("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                      "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    for (int i = 0; i < SharedWorld::Services; ++i) {
        QVERIFY(client(i).get(ServiceWorld::documentPath(id)).isSuccess());
        const QJsonObject change{{"name", QString("after %1").arg(i)}};
        QVERIFY(client(i).put(ServiceWorld::documentPath(id), change).isSuccess());
    }
}

void TestServiceSharedDatabase::folderIsNotForSqliteMeanwhile()
{
    ServiceOptions options;
    options.dataDir = m_world->dataDir();
    ReferenceService other(options);
    QString error;
    QVERIFY(!other.start(&error));
    QVERIFY2(error.contains("Another service is using"), qUtf8Printable(error));
}

void TestServiceSharedDatabase::missingDatabaseIsNamed()
{
    const QTemporaryDir folder;
    ServiceOptions options;
    options.dataDir = folder.filePath("data");
    options.database = "postgresql://anna:secret@127.0.0.1:1/office";
    ReferenceService unreachable(options);
    QString error;
    QVERIFY(!unreachable.start(&error));
    QVERIFY2(error.contains("postgresql://anna@127.0.0.1:1/office"), qUtf8Printable(error));
    QVERIFY2(!error.contains("secret"), qUtf8Printable(error));

    options.database = "mysql://127.0.0.1/office";
    ReferenceService unknown(options);
    QVERIFY(!unknown.start(&error));
    QVERIFY2(error.contains("postgresql://USER@HOST:PORT/NAME"), qUtf8Printable(error));
}

void TestServiceSharedDatabase::anAcknowledgedChangeIsOnTheDisk()
{
    ServiceWorld world;
    const QString position = "SELECT pg_current_wal_insert_lsn()";
    for (int i = 0; i < 10; ++i) {
        const QString before = world.sqlValue(position).toString();
        QVERIFY(!world.makeFolder(QString::number(i)).isEmpty());
        const QString isWritten = QString("SELECT pg_current_wal_flush_lsn() > '%1'").arg(before);
        QCOMPARE(world.sqlValue(isWritten).toString(), QString("t"));
    }
}

QTEST_GUILESS_MAIN(TestServiceSharedDatabase)
#include "tst_service_shared_database.moc"
