// The texts of the options sheet and the step-by-step dialog in the frame
// fixture's language file.
#pragma once

#include "shell/frame/frame_fixture.h"

// The fixture's language file with the texts of the sheet and the step dialog.
inline void AddDialogTexts(const QString& folder)
{
    QFile f(folder + "/Languages/English.lng");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::set<int> ids = FrameTextIds();
    for (int id : {1, 10037, 10051, 10052, 20655, 40075, 50000, 60000, 60015, 60100, 60110, 60120})
        ids.insert(id);
    for (int id : {30000, 30001, 30010, 30011, 30012, 30015, 30020, 30021, 30050, 30051, 30100, 30101, 30111,
                   30200, 30201, 30205, 30210, 30215, 30225, 30230, 30231, 30350, 30355, 30360, 30365, 30400,
                   30450, 30453, 30454, 30455, 30460, 30495, 30496, 30500, 30510, 30520, 30525, 30530, 30535,
                   30600, 30610})
        ids.insert(id);
    for (int id = 30620; id <= 30629; ++id)
        ids.insert(id);
    QByteArray bytes = "Language = English\n";
    for (int id : ids)
        if (id != 1)
            bytes += QByteArray::number(id) + " = A" + QByteArray::number(id) + "\n";
    f.write(bytes);
}

