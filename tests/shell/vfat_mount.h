// A small FAT filesystem of the test's own, mounted with fusefat: a folder
// where hard links cannot be made, as on a USB stick. Unmounted when the
// object dies.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <sys/vfs.h>

// The constructor finds the programs, makes and formats the image, mounts it and waits until the
// mount is seen. A step that fails stores its reason and returns with mounted_ still false, so a
// test asks Mounted() before using Path().
class VfatMount {
public:
    // The image and the mount point are made in `folder`.
    explicit VfatMount(const QString& folder)
        : image_(folder + QStringLiteral("/fat.img")), point_(folder + QStringLiteral("/fat"))
    {
        // findExecutable searches just these folders when given a list; an ordinary user's PATH
        // often leaves them out.
        const QStringList sbin = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.fat"), sbin);
        const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
        if (mkfs.isEmpty() || fusefat.isEmpty() || !QFile::exists(QStringLiteral("/dev/fuse"))) {
            why_ = "mkfs.fat, fusefat or /dev/fuse is missing";
            return;
        }
        QFile img(image_);
        // 4 << 20 is 4194304 bytes, 4 MiB; the file gets its full length here, before mkfs.fat
        // formats it.
        if (!img.open(QIODevice::WriteOnly) || !img.resize(4 << 20) || !QDir().mkpath(point_)) {
            why_ = "the image cannot be made";
            return;
        }
        img.close();
        // The || runs fusefat only after mkfs.fat has returned 0.
        if (Run(mkfs, {image_}) != 0 || Run(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image_, point_}) != 0) {
            why_ = "mkfs.fat or fusefat failed";
            return;
        }
        // fusefat answers from a process of its own once the mount is made.
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired() && !OnFuse(); QThread::msleep(10)) {
        }
        // The loop ends on success or after 20 seconds, so the state is read once more to tell
        // which.
        mounted_ = OnFuse();
        if (!mounted_)
            why_ = "the mount did not come";
    }
    ~VfatMount()
    {
        if (mounted_)
            Run(QStandardPaths::findExecutable(QStringLiteral("fusermount")), {QStringLiteral("-u"), point_});
    }
    // A copy would unmount the same point a second time.
    VfatMount(const VfatMount&) = delete;
    VfatMount& operator=(const VfatMount&) = delete;

    bool Mounted() const { return mounted_; }
    const char* WhyNot() const { return why_; }
    QString Path() const { return point_; }

private:
    // Answers the exit code, or -1 when the program is not found, does not start, crashes or takes
    // over 30 seconds; callers need only compare with 0.
    static int Run(const QString& program, const QStringList& arguments)
    {
        if (program.isEmpty())
            return -1;
        QProcess p;
        p.setProgram(program);
        p.setArguments(arguments);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start();
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    bool OnFuse() const
    {
        struct statfs fs {};
        constexpr long kFuseMagic = 0x65735546;
        // Before the mount, statfs describes the file system that holds the empty folder, so a
        // successful call is not enough and the type decides.
        return ::statfs(QFile::encodeName(point_).constData(), &fs) == 0 && static_cast<long>(fs.f_type) == kFuseMagic;
    }

    QString image_, point_;
    bool mounted_ = false;
    // Points to string literals only, so it needs no freeing.
    const char* why_ = "";
};
