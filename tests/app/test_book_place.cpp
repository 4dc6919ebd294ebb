// The settings page's 保存先: testing a connection, moving this PC's books onto an empty server
// database, and switching between the server's books and this PC's own.
#include "invoice/invoice_io.h"
#include "store/statements.h"
#include "window_fixture.h"

#include <QFile>

class BookPlaceTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (!serverBackend() || !serverTestsPossible())
            QSKIP("no PostgreSQL test server");
    }
    void moveThenSwitchBackAndForth();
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
    QCOMPARE(f.shown.size(), 1); // asked first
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

QTEST_MAIN(BookPlaceTest)
#include "test_book_place.moc"
