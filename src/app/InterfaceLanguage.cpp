#include "app/InterfaceLanguage.h"

#include "texts/LocaleTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace dk {

bool UseInterfaceLanguage(std::string_view language) {
    const bool russian = IsLanguage(language, "RUS");

    // A desktop's own file dialog speaks the desktop's language whatever
    // --lang says; Qt's dialog follows the translation loaded here.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Texts Qt takes from elsewhere by the default locale, such as the file
    // type names in those dialogs, in the same language as their words.
    QLocale::setDefault(russian ? QLocale(QLocale::Russian, QLocale::Russia)
                                : QLocale(QLocale::English, QLocale::UnitedStates));

    // The application owns the translator, so it never outlives it.
    static QPointer<QTranslator> installed;
    delete installed; // uninstalls itself
    if (!russian)
        return true; // Qt's own texts are English
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace dk
