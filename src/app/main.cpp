#include "app/form1.h"
#include "platform/platform.h"
#include "ui/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication(app);

    QtPlatform platform;
    Form1 form(platform);
    platform.setDialogParent(&form);
    form.show();
    return app.exec();
}
