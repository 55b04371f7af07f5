#include "archive/downloader_fixture.h"
#include <QFileInfo>

namespace {

TEST_F(DownloaderTest, SavesTheWholeBodyFollowingRedirectsAndReplacesALongerFile)
{
    server.serve("/vadataclean/a.lmd", "short body");
    server.routes["/moved"] = {302, "Found", {}, server.url(QStringLiteral("/vadataclean/a.lmd")).toUtf8()};
    writeFile(path("a.lmd"), QByteArray(500, 'x'));
    speech.AbortRequested = true;   // an Escape from before does not cancel this download

    EXPECT_TRUE(downloader.doDownload(server.url(QStringLiteral("/moved")), path("a.lmd")));
    EXPECT_EQ(readFile(path("a.lmd")), "short body");   // exactly the body, nothing of the old file
    const QString folder = QStringLiteral("In folder ") + QDir::toNativeSeparators(dir.path()) + u'.';
    EXPECT_EQ(voice.spoken, (QStringList{"Downloading a.lmd", "Finished downloading.", "Saved a.lmd", folder}));
    EXPECT_EQ(server.requested, (QList<QByteArray>{"/moved", "/vadataclean/a.lmd"}));
    EXPECT_TRUE(server.heads.last().contains("\r\nAccept-Encoding: identity")) << server.heads.last().toStdString();
    EXPECT_EQ(leftovers(), QStringList{"a.lmd"}) << "no temporary file is left";

    // The same folder again is not said again; another folder is.
    voice.spoken.clear();
    EXPECT_TRUE(downloader.doDownload(at("/vadataclean/a.lmd"), path("b.lmd")));
    EXPECT_EQ(voice.spoken.last(), "Saved b.lmd");
    EXPECT_TRUE(downloader.doDownload(at("/vadataclean/a.lmd"), path("sub/c.lmd")));
    EXPECT_EQ(voice.spoken.last(), QStringLiteral("In folder ") + QDir::toNativeSeparators(path("sub")) + u'.');
}

TEST_F(DownloaderTest, AnErrorAnswerIsReportedAndNeverSavedAsTheFile)
{
    writeFile(path("old.txt"), "old bytes");
    server.routes["/old.txt"] = {500, "Internal Server Error", "<html>oops</html>"};

    EXPECT_EQ(failure("/missing.txt", "new.txt"), "Error downloading:The server answered 404 Not Found.");
    EXPECT_EQ(failure("/old.txt", "old.txt"), "Error downloading:The server answered 500 Internal Server Error.");
    EXPECT_FALSE(QFile::exists(path("new.txt")));
    EXPECT_EQ(readFile(path("old.txt")), "old bytes");
}

TEST_F(DownloaderTest, ARefusedConnectionIsReported)
{
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x.txt").arg(HttpTestServer::closedPort());
    EXPECT_FALSE(downloader.doDownload(refused, path("x.txt")));
    EXPECT_EQ(voice.spoken.last(), "Error downloading:Connection refused");
}

TEST_F(DownloaderTest, EscapeCancelsAStalledTransferAndKeepsTheOldFile)
{
    writeFile(path("big.lmd"), "former contents");
    server.routes["/big.lmd"] = {200, "OK", QByteArray(4000, 'b'), {}, true};
    downloader.progressEveryMs = 60;
    pump.script.resize(30, [] {});   // Escape once the download has pumped 30 times
    pump.script.push_back([this] {
        EXPECT_TRUE(downloader.Downloading);
        speech.AbortRequested = true;
    });

    EXPECT_FALSE(downloader.doDownload(at("/big.lmd"), path("big.lmd")));
    EXPECT_EQ(voice.spoken, (QStringList{"Downloading big.lmd", "Download cancelled by user."}));
    EXPECT_FALSE(speech.AbortRequested);
    EXPECT_EQ(readFile(path("big.lmd")), "former contents");
    ASSERT_FALSE(voice.spokenAsync.isEmpty()) << "a long download says how far it got";
    EXPECT_EQ(voice.spokenAsync.first(), "24 percent.");   // 2000 of 8010 bytes
}

TEST_F(DownloaderTest, DataThatKeepsComingNeverCountsAsAStall)
{
    // Each gap is under the limit; the whole transfer is well over it.
    server.routes["/trickle"] = {200, "OK", QByteArray(8, 't'), {}, false, -1, {}, false, 100};
    server.routes["/slower"] = {200, "OK", QByteArray(2, 's'), {}, false, -1, {}, false, 600};
    downloader.stallLimitMs = 300;
    EXPECT_TRUE(downloader.doDownload(at("/trickle"), path("slow.dat"))) << voice.spoken.join(u'|').toStdString();
    EXPECT_EQ(readFile(path("slow.dat")), QByteArray(8, 't'));
    // A gap over the limit is one.
    EXPECT_EQ(failure("/slower", "slower.dat"), "Error downloading:No data arrived for 1 second.");
}

TEST_F(DownloaderTest, AFileThatCannotBeWrittenIsReported)
{
    server.serve("/a.txt", "text");
    writeFile(path("plain"), "a file, not a folder");
    const QString why = failure("/a.txt", "plain/a.txt");
    EXPECT_TRUE(why.startsWith("Error downloading:The file ")) << why.toStdString();
    EXPECT_TRUE(why.endsWith("cannot be written: A part of the folder's path is a file, not a folder.")) << why.toStdString();
}

// What a careless or hostile server sends instead of a whole file: none of it may replace a
// good local file, and each refusal says why.

const QByteArray Old = "the good old file";
const QByteArray Recording = QByteArray("|recording|").repeated(400);   // 4400 bytes

TEST_F(DownloaderTest, APackedBodyIsUnpackedAndCheckedAgainstItsAnnouncedLength)
{
    const QByteArray packed = HttpTestServer::gzip(Recording);
    server.routes["/whole"] = {200, "OK", packed, {}, false, -1, "gzip"};
    server.routes["/cut"] = {200, "OK", packed.left(packed.size() / 2), {}, false, packed.size(), "gzip"};
    server.routes["/cut-unannounced"] = {200, "OK", packed.left(packed.size() / 2), {}, false, -1, "gzip", true};
    server.routes["/damaged"] = {200, "OK", QByteArray::fromHex("1f8b0800000000000003") + "garbage, not deflate data", {}, false, -1, "gzip"};
    server.routes["/brotli"] = {200, "OK", "xx", {}, false, -1, "br"};
    writeFile(path("r.lmd"), Old);

    EXPECT_EQ(failure("/cut", "r.lmd"), "Error downloading:The connection closed before the whole file arrived.");
    EXPECT_EQ(failure("/cut-unannounced", "r.lmd"),
              "Error downloading:The packed file broke off before its end, so it could not be unpacked.");
    EXPECT_EQ(failure("/damaged", "r.lmd"), "Error downloading:The file arrived packed and damaged, so it could not be unpacked.");
    EXPECT_EQ(failure("/brotli", "r.lmd"), "Error downloading:The server packed the file as \"br\", which this program cannot unpack.");
    EXPECT_EQ(leftovers(), QStringList{"r.lmd"});
    EXPECT_EQ(readFile(path("r.lmd")), Old);

    EXPECT_TRUE(downloader.doDownload(at("/whole"), path("r.lmd")));
    EXPECT_EQ(readFile(path("r.lmd")), Recording);
}

TEST_F(DownloaderTest, OnlyAWholeNonEmptyAnswerReplacesTheFile)
{
    server.routes["/no-content"] = {204, "No Content", {}, {}, false, -1, {}, true};
    server.routes["/empty"] = {200, "OK", {}};
    server.routes["/empty-unannounced"] = {200, "OK", {}, {}, false, -1, {}, true};
    server.routes["/part"] = {206, "Partial Content", Recording.left(100), {}, false, -1, {}, false, 0,
                              "Content-Range: bytes 0-99/4400\r\n"};
    server.routes["/unannounced"] = {200, "OK", Recording, {}, false, -1, {}, true};
    server.routes["/cut"] = {200, "OK", "only part", {}, false, 5000};
    writeFile(path("r.lmd"), Old);

    EXPECT_EQ(failure("/no-content", "r.lmd"), "Error downloading:The server sent an empty file.");
    EXPECT_EQ(failure("/empty", "r.lmd"), "Error downloading:The server sent an empty file.");
    EXPECT_EQ(failure("/empty-unannounced", "r.lmd"), "Error downloading:The server sent an empty file.");
    EXPECT_EQ(failure("/part", "r.lmd"), "Error downloading:The server sent only part of the file.");
    EXPECT_EQ(failure("/cut", "r.lmd"), "Error downloading:The connection closed before the whole file arrived.");
    EXPECT_EQ(readFile(path("r.lmd")), Old);
    EXPECT_EQ(leftovers(), QStringList{"r.lmd"});

    // A body whose end is the closing connection is whole as far as anyone can tell.
    EXPECT_TRUE(downloader.doDownload(at("/unannounced"), path("r.lmd")));
    EXPECT_EQ(readFile(path("r.lmd")), Recording);
}

TEST_F(DownloaderTest, ABodyPastTheCapIsRefusedAndOneAtTheCapIsKept)
{
    DownloadOptions capped;
    capped.maxBytes = Recording.size();
    capped.capName = QStringLiteral("the test limit");
    const QByteArray over = Recording + 'x';
    server.serve("/at", Recording);
    server.serve("/over", over);
    server.routes["/over-unannounced"] = {200, "OK", over, {}, false, -1, {}, true};
    server.routes["/over-packed"] = {200, "OK", HttpTestServer::gzip(over), {}, false, -1, "gzip"};
    writeFile(path("r.lmd"), Old);

    const QString tooLarge = QStringLiteral("Error downloading:The file is larger than the test limit (1 MB) allows.");
    EXPECT_EQ(failure("/over", "r.lmd", capped), tooLarge);
    EXPECT_EQ(failure("/over-unannounced", "r.lmd", capped), tooLarge);
    EXPECT_EQ(failure("/over-packed", "r.lmd", capped), tooLarge);
    EXPECT_EQ(leftovers(), QStringList{"r.lmd"});

    EXPECT_TRUE(downloader.doDownload(at("/at"), path("r.lmd"), capped));
    EXPECT_EQ(readFile(path("r.lmd")), Recording);
}

TEST_F(DownloaderTest, ACheckOnTheWholeBodyDecidesBeforeTheOldFileIsReplaced)
{
    server.serve("/page", "<html>not an index</html>");
    writeFile(path("index.txt"), Old);
    QByteArray seen;
    DownloadOptions options;
    options.check = [&](const QString &body) {
        seen = readFile(body);
        EXPECT_EQ(readFile(path("index.txt")), Old) << "the old file is still in place while the check runs";
        return QStringLiteral("It is not an index.");
    };
    EXPECT_EQ(failure("/page", "index.txt", options), "Error downloading:It is not an index.");
    EXPECT_EQ(seen, "<html>not an index</html>");
    EXPECT_EQ(readFile(path("index.txt")), Old);
}

TEST_F(DownloaderTest, ADripTooSlowToFinishFailsButAQuickBodyDoesNot)
{
    server.routes["/drip"] = {200, "OK", QByteArray(400, 'd'), {}, false, -1, {}, false, 40};
    server.serve("/quick", QByteArray(4000, 'q'));
    downloader.stallLimitMs = 5000;   // bytes keep coming: only the rate can end it
    downloader.slowWindowMs = 300;

    EXPECT_EQ(failure("/drip", "d.lmd"), "Error downloading:The file came too slowly: less than 1 kilobyte a second for 1 second.");
    EXPECT_TRUE(downloader.doDownload(at("/quick"), path("q.lmd")));
}

TEST_F(DownloaderTest, ALinkInTheFilesPlaceIsReplacedItselfNeverItsTarget)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("precious.lmd"));
    writeFile(outside, Old);
    ASSERT_TRUE(QFile::link(outside, path("ursids.lmd")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("planted.lmd")), path("dangling.lmd")));
    server.serve("/r", Recording);

    EXPECT_TRUE(downloader.doDownload(at("/r"), path("ursids.lmd")));
    EXPECT_TRUE(downloader.doDownload(at("/r"), path("dangling.lmd")));

    EXPECT_EQ(readFile(outside), Old);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("planted.lmd"))));
    for (const char *name : {"ursids.lmd", "dangling.lmd"}) {
        EXPECT_FALSE(QFileInfo(path(name)).isSymLink()) << name;
        EXPECT_EQ(readFile(path(name)), Recording) << name;
    }
}

TEST_F(DownloaderTest, RedirectsThatGoRoundOrLeaveTheWebAreNamed)
{
    server.routes["/loop"] = {302, "Found", {}, "/loop"};
    server.routes["/to-file"] = {302, "Found", {}, "file:///etc/passwd"};
    writeFile(path("r.lmd"), Old);
    EXPECT_EQ(failure("/loop", "r.lmd"), "Error downloading:The server sent the download from address to address in a loop, so it never arrived.");
    EXPECT_EQ(failure("/to-file", "r.lmd"),
              "Error downloading:The server sent the download on to file:///etc/passwd, which is not an address this program fetches from.");
    EXPECT_EQ(readFile(path("r.lmd")), Old);
}

TEST_F(DownloaderTest, NoPasswordAndNoEndlessNameIsSpoken)
{
    const QString secret = QStringLiteral("s3cr3t");
    const QString withPassword = QStringLiteral("http://user:s3cr3t@127.0.0.1:%1/missing").arg(server.port());
    EXPECT_FALSE(downloader.doDownload(withPassword, path("a.lmd")));
    EXPECT_FALSE(downloader.doDownload(QStringLiteral("ftp://user:s3cr3t@host/a.lmd"), path("a.lmd")));
    ASSERT_EQ(voice.spoken.size(), 4);
    for (const QString &line : voice.spoken)
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    EXPECT_EQ(voice.spoken[3], "Error downloading:The address ftp://host/a.lmd is not a web address.");

    voice.spoken.clear();
    const QString longName = QString(300, u'n') + QStringLiteral(".lmd");
    server.serve("/long", Recording);
    downloader.doDownload(at("/long"), path(longName));
    ASSERT_FALSE(voice.spoken.isEmpty());
    EXPECT_EQ(voice.spoken.first(), QStringLiteral("Downloading ") + QString(80, u'n') + QStringLiteral("..."));
    for (const QString &line : voice.spoken)
        EXPECT_LT(line.size(), 300) << line.left(100).toStdString();
}

} // namespace
