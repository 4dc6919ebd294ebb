// The settings page's 保存先: testing a connection, moving this PC's books onto an empty server
// database, and switching between the server's books and this PC's own.
#include "backup/backup.h"
#include "invoice/invoice_io.h"
#include "store/schema.h"
#include "store/statements.h"
#include "window_fixture.h"

#include <QFile>
#include <QSysInfo>
#include <sqlite3.h>

class BookPlaceTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (!serverBackend() || !serverTestsPossible())
            QSKIP("no PostgreSQL test server");
    }
    void moveThenSwitchBackAndForth();
    void restoreOntoTheServerBringsAnOlderBackupUpToDate();
};

void BookPlaceTest::moveThenSwitchBackAndForth() {
    WindowFixture f;
    f.data.server.reset(); // this PC starts on its own file
    ServerDatabase target;
    f.start();
    SettingsPage& s = *f.w->settings;
    InvoicePage& inv = *f.w->invoice;
    f.w->tab->setCurrentWidget(&s);
    QCOMPARE(s.cmb保存先->currentText(), QStringLiteral("このPC"));
    // An invoice on this PC's file, registered through the page.
    inv.cmb顧客名->setEditText(QStringLiteral("山田商店"));
    inv.txtNo->setText(QStringLiteral("3"));
    inv.Entry請求書();
    QVERIFY(Read請求書ヘッダ(f.main(), 3));

    s.txt接続先->setText(QStringLiteral("host=/nonexistent dbname=x"));
    s.cmd接続テスト->click();
    QVERIFY2(s.lbl接続結果->text().startsWith(QStringLiteral("接続できません。")), qPrintable(s.lbl接続結果->text()));
    // A password is never typed here, so it is never kept.
    for (const QString& withPassword : {target.connection + QStringLiteral(" PassWord = x"),
                                        QStringLiteral("postgresql://clerk:secret@server/vornisa")}) {
        s.txt接続先->setText(withPassword);
        s.cmdサーバーへ移行->click();
        QVERIFY2(s.lbl接続結果->text().contains(QStringLiteral("パスワードを書かないでください")),
                 qPrintable(s.lbl接続結果->text()));
        QVERIFY(!f.main().onServer());
    }
    s.txt接続先->setText(target.connection);
    s.cmd接続テスト->click();
    QVERIFY2(s.lbl接続結果->text().contains(QStringLiteral("データベースは空です")), qPrintable(s.lbl接続結果->text()));

    f.shown.clear();
    s.cmdサーバーへ移行->click();
    QCOMPARE(f.shown.size(), 2); // asked first, then told with every table's count
    QVERIFY2(f.shown[1].text.contains(QStringLiteral("請求書ヘッダ 1件")), qPrintable(f.shown[1].text));
    QVERIFY2(s.lbl接続結果->text().startsWith(QStringLiteral("移行しました")), qPrintable(s.lbl接続結果->text()));
    QVERIFY(f.main().onServer());
    QCOMPARE(Read請求書ヘッダ(f.main(), 3)->顧客名, QStringLiteral("山田商店"));
    QCOMPARE(inv.txtNo->text(), QStringLiteral("4")); // the page starts afresh on the server's book
    QCOMPARE(s.cmb保存先->currentText(), QStringLiteral("サーバー (PostgreSQL)"));
    // The choice is kept in the data folder with the connection text and nothing else.
    QFile kept(f.data.folder() + QStringLiteral("Vornisa.ini"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(!kept.readAll().toLower().contains("password"));

    // Registered on the server, not in this PC's file, which is left as it was.
    inv.cmb顧客名->setEditText(QStringLiteral("鈴木商会"));
    inv.Entry請求書();
    QVERIFY(Read請求書ヘッダ(f.main(), 4));
    QVERIFY(!Read請求書ヘッダ(*f.data.openMain(), 4));

    // Back on this PC's own file; a second move finds the database in use and writes nothing.
    s.cmb保存先->setCurrentText(QStringLiteral("このPC"));
    s.cmd保存先切替->click();
    QVERIFY(!f.main().onServer());
    QVERIFY(!Read請求書ヘッダ(f.main(), 4));
    s.cmdサーバーへ移行->click();
    QVERIFY2(s.lbl接続結果->text().contains(QStringLiteral("空のデータベースにだけ移行できます")),
             qPrintable(s.lbl接続結果->text()));
    QVERIFY(!f.main().onServer());
    // Another PC joins the same way: 切り替え onto Vornisa books of this version.
    s.cmb保存先->setCurrentText(QStringLiteral("サーバー (PostgreSQL)"));
    s.cmd保存先切替->click();
    QVERIFY(f.main().onServer());
    QCOMPARE(Read請求書ヘッダ(f.main(), 4)->顧客名, QStringLiteral("鈴木商会"));
}

void BookPlaceTest::restoreOntoTheServerBringsAnOlderBackupUpToDate() {
    WindowFixture f;
    f.start(); // on the server's book; the day's backup is made
    // That backup's books as the first version of the program wrote them.
    const QString backupMain = listBackups(f.data.folder()).at(0).folder + QStringLiteral("/Vornisa.mdb");
    QFile v0(QStringLiteral(VORNISA_V0_MAIN));
    QVERIFY(QFile::remove(backupMain) && v0.open(QIODevice::ReadOnly));
    sqlite3* old = nullptr;
    sqlite3_open(backupMain.toUtf8().constData(), &old);
    QCOMPARE(sqlite3_exec(old, v0.readAll().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(old);
    f.main().executeRaw(QStringLiteral("INSERT INTO 請求書ヘッダ (伝票番号, 顧客名) VALUES (5, 'A')"));

    // Another PC's Vornisa on the same book: refused, naming it, nothing changed.
    auto other = Database::connect(f.data.server->connection, {});
    restoreFromList(f, 0, true);
    QVERIFY2(f.shown.last().text.contains(QSysInfo::machineHostName()), qPrintable(f.shown.last().text));
    QVERIFY(Read請求書ヘッダ(f.main(), 5));
    other->executeRaw(QStringLiteral("SET application_name = psql")); // that PC's Vornisa has ended
    restoreFromList(f, 0, true);
    QCOMPARE(f.shown.last().title, QStringLiteral("復元完了"));
    QVERIFY(f.main().onServer() && !Read請求書ヘッダ(f.main(), 5));
    // Taken up as any older book: backed up, then brought up to this program's version.
    QCOMPARE(storedSchemaVersion(f.main()), schemaVersion(SchemaFile::Main));
    QCOMPARE(listBackups(f.data.folder()).at(0).reason, reason::BeforeUpgrade);
}

QTEST_MAIN(BookPlaceTest)
#include "test_book_place.moc"
