<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
  <context>
    <name>Trellune</name>
    <message>
      <source>Check</source>
      <translation>Проверка</translation>
    </message>
    <message>
      <source>Problems of the menu</source>
      <translation>Проблемы меню</translation>
    </message>
    <message>
      <source>Stock items the menu no longer has</source>
      <translation>Пункты заводского меню, которых в меню больше нет</translation>
    </message>
    <message>
      <source>&amp;Put back</source>
      <translation>&amp;Вернуть в меню</translation>
    </message>
    <message>
      <source>Put the chosen stock item back in the menu, where the stock menu has it</source>
      <translation>Вернуть выбранный пункт заводского меню туда, где он стоит в заводском меню</translation>
    </message>
    <message>
      <source>As the stock menu (%1) has it.</source>
      <translation>Как в заводском меню (%1).</translation>
    </message>
    <message>
      <source>Beside the stock menu (%1): items that differ: %2.</source>
      <translation>По сравнению с заводским меню (%1): отличающихся пунктов: %2.</translation>
    </message>
    <message>
      <source>Beside the stock menu (%1): items that differ: %2. Stock items the menu no longer has: %3.</source>
      <translation>По сравнению с заводским меню (%1): отличающихся пунктов: %2. Пунктов заводского меню, которых в меню больше нет: %3.</translation>
    </message>
    <message>
      <source> (with 1 subitem)</source>
      <translation> (с 1 подпунктом)</translation>
    </message>
    <message>
      <source> (with %1 subitems)</source>
      <translation> (с подпунктами: %1)</translation>
    </message>
    <message>
      <source>No problems: the menu can be written.</source>
      <translation>Проблем нет: меню можно записать.</translation>
    </message>
    <message>
      <source>Errors, which stop a write: %1. Warnings: %2.</source>
      <translation>Ошибок, которые не дают записать: %1. Предупреждений: %2.</translation>
    </message>
    <message>
      <source>Profile not found. Default profile will be applied</source>
      <translation>Профиль не найден. Будет применён профиль Default</translation>
    </message>
    <message>
      <source>Missing profile</source>
      <translation>Нет профиля</translation>
    </message>
    <message>
      <source>Profile error</source>
      <translation>Ошибка профиля</translation>
    </message>
    <message>
      <source>Invalid profile formatting</source>
      <translation>Неверный формат профиля</translation>
    </message>
    <message>
      <source>Invalid mma record length (36 byte assumed)</source>
      <translation>Неверная длина записи mma (принято 36 байт)</translation>
    </message>
    <message>
      <source>Invalid user icon marker (0C assumed)</source>
      <translation>Неверный маркер своей иконки (принято 0C)</translation>
    </message>
    <message>
      <source>C698p fix can be either 1 (ON) or 0 (OFF - assumed)</source>
      <translation>Исправление C698p может быть 1 (ВКЛ) или 0 (ВЫКЛ — принято)</translation>
    </message>
    <message>
      <source>Selected profile doesn't match mma_ucp&#13;
    Default profile will be applied</source>
      <translation>Выбранный профиль не подходит к mma_ucp&#13;
    Будет применён профиль Default</translation>
    </message>
    <message>
      <source>mma_ucp doesn't match current profile</source>
      <translation>mma_ucp не подходит к текущему профилю</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Предупреждение</translation>
    </message>
    <message>
      <source>An item cannot be moved into itself or its subitems</source>
      <translation>Пункт нельзя переместить в него самого или в его подпункты</translation>
    </message>
    <message>
      <source>An item with subitems keeps the type of a folder (1)</source>
      <translation>Пункт с подпунктами сохраняет тип папки (1)</translation>
    </message>
    <message>
      <source>An item without subitems cannot have the type of a folder (1)</source>
      <translation>Пункт без подпунктов не может иметь тип папки (1)</translation>
    </message>
    <message>
      <source>Items can only be added beside the items of the main menu</source>
      <translation>Пункты можно добавлять только рядом с пунктами главного меню</translation>
    </message>
    <message>
      <source>Items can only be dropped on items of the main menu</source>
      <translation>Пункты можно бросать только на пункты главного меню</translation>
    </message>
    <message>
      <source>No item is selected</source>
      <translation>Пункт не выбран</translation>
    </message>
    <message>
      <source>No kind of the list of available items is selected</source>
      <translation>Не выбран вид из списка доступных пунктов</translation>
    </message>
    <message>
      <source>Only items of the main menu can be dragged</source>
      <translation>Перетаскивать можно только пункты главного меню</translation>
    </message>
    <message>
      <source>Only items of the main menu can be moved</source>
      <translation>Перемещать можно только пункты главного меню</translation>
    </message>
    <message>
      <source>The c698p fix can be chosen in 22-byte mode only</source>
      <translation>Исправление c698p можно выбрать только в 22-байтовом режиме</translation>
    </message>
    <message>
      <source>The custom icon attribute can be chosen in 22-byte mode only</source>
      <translation>Атрибут своей иконки можно выбрать только в 22-байтовом режиме</translation>
    </message>
    <message>
      <source>The item is already the first</source>
      <translation>Пункт уже первый</translation>
    </message>
    <message>
      <source>The item is already the last</source>
      <translation>Пункт уже последний</translation>
    </message>
    <message>
      <source>The menu is full: a menu file holds at most 255 records (245 main items)</source>
      <translation>Меню заполнено: файл меню вмещает не более 255 записей (245 пунктов главного меню)</translation>
    </message>
    <message>
      <source>The menu's attached data would exceed the 65,535 bytes a menu file holds</source>
      <translation>Данные пунктов превысили бы 65 535 байт, которые вмещает файл меню</translation>
    </message>
    <message>
      <source>This item cannot take subitems</source>
      <translation>Этот пункт не может иметь подпунктов</translation>
    </message>
    <message>
      <source>Save error</source>
      <translation>Ошибка сохранения</translation>
    </message>
    <message>
      <source>Error</source>
      <translation>Ошибка</translation>
    </message>
    <message>
      <source>The menu has no softkeys and main menu to save</source>
      <translation>В меню нет софт-клавиш и главного меню, сохранять нечего</translation>
    </message>
    <message>
      <source>Unsupported J2MEST format</source>
      <translation>Неподдерживаемый формат J2MEST</translation>
    </message>
    <message>
      <source>All Files (*)</source>
      <translation>Все файлы (*)</translation>
    </message>
    <message>
      <source>Softkeys</source>
      <translation>Софт-клавиши</translation>
    </message>
    <message>
      <source>Menu Root</source>
      <translation>Корень меню</translation>
    </message>
    <message>
      <source>Phone: None </source>
      <translation>Телефон: нет </translation>
    </message>
    <message>
      <source>Phone: modem mode </source>
      <translation>Телефон: режим модема </translation>
    </message>
    <message>
      <source>Phone: </source>
      <translation>Телефон: </translation>
    </message>
    <message>
      <source>URL</source>
      <translation>URL</translation>
    </message>
    <message>
      <source>MIDlet</source>
      <translation>Мидлет</translation>
    </message>
    <message>
      <source>Send event</source>
      <translation>Отправка события</translation>
    </message>
    <message>
      <source>Shortcut</source>
      <translation>Ярлык</translation>
    </message>
    <message>
      <source>Call</source>
      <translation>Вызов</translation>
    </message>
    <message>
      <source>Send</source>
      <translation>Отправка</translation>
    </message>
    <message>
      <source>Text</source>
      <translation>Текст</translation>
    </message>
    <message>
      <source>Error initializing P2KAPI library</source>
      <translation>Ошибка инициализации библиотеки P2KAPI</translation>
    </message>
    <message>
      <source>Error getting phone model</source>
      <translation>Ошибка получения модели телефона</translation>
    </message>
    <message>
      <source>Error getting volume info</source>
      <translation>Ошибка получения сведений о томе</translation>
    </message>
    <message>
      <source>Error getting file count</source>
      <translation>Ошибка получения числа файлов</translation>
    </message>
    <message>
      <source>Error getting file list</source>
      <translation>Ошибка получения списка файлов</translation>
    </message>
    <message>
      <source>Error opening mma_ucp</source>
      <translation>Ошибка открытия mma_ucp</translation>
    </message>
    <message>
      <source>Error reading mma_ucp</source>
      <translation>Ошибка чтения mma_ucp</translation>
    </message>
    <message>
      <source>Error reading J2MEST</source>
      <translation>Ошибка чтения J2MEST</translation>
    </message>
    <message>
      <source>Error creating file</source>
      <translation>Ошибка создания файла</translation>
    </message>
    <message>
      <source>Error writing file</source>
      <translation>Ошибка записи файла</translation>
    </message>
    <message>
      <source>Error restarting the phone</source>
      <translation>Ошибка перезапуска телефона</translation>
    </message>
    <message>
      <source>The menu file is larger than the 65,535 bytes a transfer carries; it was not sent</source>
      <translation>Файл меню больше 65 535 байт, которые вмещает одна передача; он не отправлен</translation>
    </message>
    <message>
      <source>Retrieving file list from /a/</source>
      <translation>Получение списка файлов из /a/</translation>
    </message>
    <message>
      <source>Reading mma_ucp</source>
      <translation>Чтение mma_ucp</translation>
    </message>
    <message>
      <source>Reading J2MEST</source>
      <translation>Чтение J2MEST</translation>
    </message>
    <message>
      <source>Reading mma_dcp</source>
      <translation>Чтение mma_dcp</translation>
    </message>
    <message>
      <source>Error opening mma_dcp</source>
      <translation>Ошибка открытия mma_dcp</translation>
    </message>
    <message>
      <source>Error reading mma_dcp</source>
      <translation>Ошибка чтения mma_dcp</translation>
    </message>
    <message>
      <source>Item summary:</source>
      <translation>Сводка по пункту:</translation>
    </message>
    <message>
      <source>Name in menu modified</source>
      <translation>Задано название в меню</translation>
    </message>
    <message>
      <source>Softkey name modified</source>
      <translation>Задано название на софт-клавише</translation>
    </message>
    <message>
      <source>URL attached</source>
      <translation>Прикреплён URL</translation>
    </message>
    <message>
      <source>MIDlet attached</source>
      <translation>Прикреплён мидлет</translation>
    </message>
    <message>
      <source>Icon(s) modified [source: file]</source>
      <translation>Заданы иконки [источник: файл]</translation>
    </message>
    <message>
      <source>Icon(s) modified [source: DRM]</source>
      <translation>Заданы иконки [источник: DRM]</translation>
    </message>
    <message>
      <source>Phone number attached</source>
      <translation>Прикреплён номер телефона</translation>
    </message>
    <message>
      <source>Text screen attached</source>
      <translation>Прикреплён текстовый экран</translation>
    </message>
    <message>
      <source>Action emulated</source>
      <translation>Эмулируется действие</translation>
    </message>
    <message>
      <source>Shortcut data</source>
      <translation>Данные ярлыка</translation>
    </message>
    <message>
      <source>Unsupported Data</source>
      <translation>Неподдерживаемые данные</translation>
    </message>
    <message>
      <source>the kind %1 is not in the profile %2; the menu cannot be written until it is replaced or deleted</source>
      <translation>вида %1 нет в профиле %2; меню нельзя записать, пока пункт не заменён или не удалён</translation>
    </message>
    <message>
      <source>a custom item without a title: the phone shows no name for it</source>
      <translation>свой пункт без названия: телефон не покажет для него имени</translation>
    </message>
    <message>
      <source>the title "%1" is longer than the %2 shows (about %3 of %4 pixels)</source>
      <translation>название «%1» длиннее, чем показывает %2 (около %3 из %4 пикселей)</translation>
    </message>
    <message>
      <source>the picture %1 is not on the phone</source>
      <translation>картинки %1 нет в телефоне</translation>
    </message>
    <message>
      <source>the same item (%1) as %2</source>
      <translation>тот же пункт (%1), что и %2</translation>
    </message>
    <message>
      <source>"Softkeys" and "Menu Root" go back to stock with the whole menu</source>
      <translation>«Софт-клавиши» и «Корень меню» возвращаются к заводским только вместе со всем меню</translation>
    </message>
    <message>
      <source>The stock menu does not have this item</source>
      <translation>В заводском меню этого пункта нет</translation>
    </message>
    <message>
      <source>The menu has this item of the stock menu</source>
      <translation>Этот пункт заводского меню в меню есть</translation>
    </message>
    <message>
      <source>The stock folder of this item is not in the menu</source>
      <translation>Папки, в которой этот пункт стоит в заводском меню, в меню нет</translation>
    </message>
    <message>
      <source>The stock folder of this item is one of its subitems now: revert that folder first</source>
      <translation>Заводская папка этого пункта теперь его подпункт: сначала верните эту папку</translation>
    </message>
    <message>
      <source>add %1 first in %2</source>
      <translation>добавить %1 первым в %2</translation>
    </message>
    <message>
      <source>add %1 in %2, after %3</source>
      <translation>добавить %1 в %2, после %3</translation>
    </message>
    <message>
      <source>add %1 with 1 subitem first in %2</source>
      <translation>добавить %1 с 1 подпунктом первым в %2</translation>
    </message>
    <message>
      <source>add %1 with 1 subitem in %2, after %3</source>
      <translation>добавить %1 с 1 подпунктом в %2, после %3</translation>
    </message>
    <message>
      <source>add %1 with %2 subitems first in %3</source>
      <translation>добавить %1 с подпунктами (%2) первым в %3</translation>
    </message>
    <message>
      <source>add %1 with %2 subitems in %3, after %4</source>
      <translation>добавить %1 с подпунктами (%2) в %3, после %4</translation>
    </message>
    <message>
      <source>move %1 first in %2</source>
      <translation>переместить %1 первым в %2</translation>
    </message>
    <message>
      <source>move %1 in %2, after %3</source>
      <translation>переместить %1 в %2, после %3</translation>
    </message>
    <message>
      <source>delete %1</source>
      <translation>удалить %1</translation>
    </message>
    <message>
      <source>set %1: %2: %3 -&gt; %4</source>
      <translation>изменить %1: %2: %3 -&gt; %4</translation>
    </message>
    <message>
      <source>set option %1: %2 -&gt; %3</source>
      <translation>изменить параметр %1: %2 -&gt; %3</translation>
    </message>
    <message>
      <source>set the custom item counter: %1 -&gt; %2</source>
      <translation>изменить счётчик пользовательских пунктов: %1 -&gt; %2</translation>
    </message>
    <message>
      <source>its item is gone</source>
      <translation>этого пункта больше нет</translation>
    </message>
    <message>
      <source>its folder is gone</source>
      <translation>этой папки больше нет</translation>
    </message>
    <message>
      <source>the item it goes after is not in its folder</source>
      <translation>пункта, после которого он встаёт, нет в этой папке</translation>
    </message>
    <message>
      <source>the menu has %1 there</source>
      <translation>в меню здесь уже %1</translation>
    </message>
    <message>
      <source>the kind %1 is not in the profile</source>
      <translation>вида %1 нет в профиле</translation>
    </message>
    <message>
      <source>the item differs from the one the patch deletes</source>
      <translation>пункт отличается от того, который удаляет патч</translation>
    </message>
    <message>
      <source>the menu has no room for %1 more items</source>
      <translation>в меню нет места ещё для %1 пунктов</translation>
    </message>
    <message>
      <source>the folder is the item or one of its subitems</source>
      <translation>папка — это сам пункт или один из его подпунктов</translation>
    </message>
    <message>
      <source>it has no subitems to be a folder of</source>
      <translation>у него нет подпунктов, чтобы быть папкой</translation>
    </message>
    <message>
      <source>the change does not fit the item</source>
      <translation>изменение не подходит к пункту</translation>
    </message>
    <message>
      <source>softkeys and the two fixed nodes stay in their places</source>
      <translation>софт-клавиши и два постоянных узла остаются на своих местах</translation>
    </message>
    <message>
      <source>type</source>
      <translation>тип</translation>
    </message>
    <message>
      <source>flags</source>
      <translation>флаги</translation>
    </message>
    <message>
      <source>attributes</source>
      <translation>атрибуты</translation>
    </message>
    <message>
      <source>list icon</source>
      <translation>иконка списка</translation>
    </message>
    <message>
      <source>static icon</source>
      <translation>статичная иконка</translation>
    </message>
    <message>
      <source>animated icon</source>
      <translation>анимированная иконка</translation>
    </message>
    <message>
      <source>MIDlet-1</source>
      <translation>MIDlet-1</translation>
    </message>
    <message>
      <source>MIDlet name</source>
      <translation>Имя мидлета</translation>
    </message>
    <message>
      <source>MIDlet vendor</source>
      <translation>Поставщик мидлета</translation>
    </message>
    <message>
      <source>event</source>
      <translation>событие</translation>
    </message>
    <message>
      <source>shortcut</source>
      <translation>ярлык</translation>
    </message>
    <message>
      <source>kind</source>
      <translation>вид</translation>
    </message>
    <message>
      <source>record length</source>
      <translation>длина записи</translation>
    </message>
    <message>
      <source>custom icon attribute</source>
      <translation>атрибут своей иконки</translation>
    </message>
    <message>
      <source>c698p fix</source>
      <translation>исправление c698p</translation>
    </message>
    <message>
      <source>(none)</source>
      <translation>(нет)</translation>
    </message>
    <message>
      <source>on</source>
      <translation>вкл</translation>
    </message>
    <message>
      <source>off</source>
      <translation>выкл</translation>
    </message>
    <message>
      <source>Lockable</source>
      <translation>Блокируемый</translation>
    </message>
    <message>
      <source>Protected</source>
      <translation>Защищённый</translation>
    </message>
    <message>
      <source>Non-changeable</source>
      <translation>Неизменяемый</translation>
    </message>
    <message>
      <source>none</source>
      <translation>нет</translation>
    </message>
    <message>
      <source>List icon</source>
      <translation>Иконка списка</translation>
    </message>
    <message>
      <source>Static icon</source>
      <translation>Статичная иконка</translation>
    </message>
    <message>
      <source>Animated icon</source>
      <translation>Анимированная иконка</translation>
    </message>
    <message>
      <source>Event</source>
      <translation>Событие</translation>
    </message>
    <message>
      <source>menu title %1 %2</source>
      <translation>название в меню %1 %2</translation>
    </message>
    <message>
      <source>softkey title %1 %2</source>
      <translation>название на софт-клавише %1 %2</translation>
    </message>
    <message>
      <source>text %1 %2</source>
      <translation>текст %1 %2</translation>
    </message>
    <message>
      <source>code %1</source>
      <translation>код %1</translation>
    </message>
    <message>
      <source>frame %1</source>
      <translation>кадр %1</translation>
    </message>
    <message>
      <source>file %1</source>
      <translation>файл %1</translation>
    </message>
    <message>
      <source>%1 bytes</source>
      <translation>%1 байт</translation>
    </message>
    <message>
      <source>Attributes: %1</source>
      <translation>Атрибуты: %1</translation>
    </message>
    <message>
      <source>Frame of type %1, %2 bytes</source>
      <translation>Кадр типа %1, %2 байт</translation>
    </message>
    <message>
      <source>Code %1</source>
      <translation>Код %1</translation>
    </message>
    <message>
      <source>Open Rec&amp;ent</source>
      <translation>Последние &amp;файлы</translation>
    </message>
    <message>
      <source>&amp;Clear list</source>
      <translation>&amp;Очистить список</translation>
    </message>
    <message>
      <source>No file manager could show %1</source>
      <translation>Ни один файловый менеджер не смог показать %1</translation>
    </message>
    <message>
      <source>Backups of the phone's menu</source>
      <translation>Резервные копии меню телефона</translation>
    </message>
    <message>
      <source>The phone's menu as it was before each write to the phone:</source>
      <translation>Меню телефона в том виде, в каком оно было перед каждой записью в телефон:</translation>
    </message>
    <message>
      <source>Date</source>
      <translation>Дата</translation>
    </message>
    <message>
      <source>Phone</source>
      <translation>Телефон</translation>
    </message>
    <message>
      <source>Firmware</source>
      <translation>Прошивка</translation>
    </message>
    <message>
      <source>File</source>
      <translation>Файл</translation>
    </message>
    <message>
      <source>1 item added</source>
      <translation>добавлен 1 пункт</translation>
    </message>
    <message>
      <source>%1 items added</source>
      <translation>добавлено пунктов: %1</translation>
    </message>
    <message>
      <source>%1 added</source>
      <translation>добавлено: %1</translation>
    </message>
    <message>
      <source>1 item removed</source>
      <translation>удалён 1 пункт</translation>
    </message>
    <message>
      <source>%1 items removed</source>
      <translation>удалено пунктов: %1</translation>
    </message>
    <message>
      <source>%1 removed</source>
      <translation>удалено: %1</translation>
    </message>
    <message>
      <source>1 item changed</source>
      <translation>изменён 1 пункт</translation>
    </message>
    <message>
      <source>%1 items changed</source>
      <translation>изменено пунктов: %1</translation>
    </message>
    <message>
      <source>%1 changed</source>
      <translation>изменено: %1</translation>
    </message>
    <message>
      <source>1 item moved</source>
      <translation>перемещён 1 пункт</translation>
    </message>
    <message>
      <source>%1 items moved</source>
      <translation>перемещено пунктов: %1</translation>
    </message>
    <message>
      <source>%1 moved</source>
      <translation>перемещено: %1</translation>
    </message>
    <message>
      <source>the save options changed</source>
      <translation>изменены параметры сохранения</translation>
    </message>
    <message>
      <source>no differences</source>
      <translation>различий нет</translation>
    </message>
    <message>
      <source>added</source>
      <translation>добавлен</translation>
    </message>
    <message>
      <source>removed</source>
      <translation>удалён</translation>
    </message>
    <message>
      <source>moved</source>
      <translation>перемещён</translation>
    </message>
    <message>
      <source>options</source>
      <translation>параметры</translation>
    </message>
    <message>
      <source>changed</source>
      <translation>изменён</translation>
    </message>
    <message>
      <source>This menu</source>
      <translation>Это меню</translation>
    </message>
    <message>
      <source>Compare: %1 and %2</source>
      <translation>Сравнение: %1 и %2</translation>
    </message>
    <message>
      <source>Title</source>
      <translation>Название</translation>
    </message>
    <message>
      <source>Change</source>
      <translation>Изменение</translation>
    </message>
    <message>
      <source>Item</source>
      <translation>Пункт</translation>
    </message>
    <message>
      <source>Details</source>
      <translation>Подробности</translation>
    </message>
    <message>
      <source>save options</source>
      <translation>параметры сохранения</translation>
    </message>
    <message>
      <source>(place %1 -&gt; %2 in %3)</source>
      <translation>(место %1 -&gt; %2 в %3)</translation>
    </message>
    <message>
      <source>(from %1)</source>
      <translation>(из %1)</translation>
    </message>
    <message>
      <source>with %1 subitems</source>
      <translation>с подпунктами: %1</translation>
    </message>
    <message>
      <source>with %1 subitem</source>
      <translation>с подпунктами: %1</translation>
    </message>
    <message>
      <source>Co&amp;mpare with</source>
      <translation>С&amp;равнить с</translation>
    </message>
    <message>
      <source>&amp;File...</source>
      <translation>&amp;Файлом...</translation>
    </message>
    <message>
      <source>Show the open menu beside a menu file or its JSON form, differences marked</source>
      <translation>Показать открытое меню рядом с файлом меню или его JSON-формой, с отметкой различий</translation>
    </message>
    <message>
      <source>The &amp;phone's menu</source>
      <translation>Меню &amp;телефона</translation>
    </message>
    <message>
      <source>Show the open menu beside the phone's, differences marked</source>
      <translation>Показать открытое меню рядом с меню телефона, с отметкой различий</translation>
    </message>
    <message>
      <source>A &amp;backup of the phone's menu...</source>
      <translation>&amp;Резервной копией меню телефона...</translation>
    </message>
    <message>
      <source>Show the open menu beside one of the phone's backups</source>
      <translation>Показать открытое меню рядом с одной из резервных копий меню телефона</translation>
    </message>
    <message>
      <source>The &amp;stock menu</source>
      <translation>&amp;Заводским меню</translation>
    </message>
    <message>
      <source>Show the open menu beside the menu the phone came with</source>
      <translation>Показать открытое меню рядом с меню, с которым пришёл телефон</translation>
    </message>
    <message>
      <source>Restore phone &amp;backup...</source>
      <translation>Восстановить резер&amp;вную копию...</translation>
    </message>
    <message>
      <source>Write one of the backups of the phone's menu back to the phone</source>
      <translation>Записать одну из резервных копий меню обратно в телефон</translation>
    </message>
    <message>
      <source>Compare with</source>
      <translation>Сравнить с</translation>
    </message>
    <message>
      <source>mma_ucp files (mma_ucp*);;Menu JSON forms (*.json);;All files (*)</source>
      <translation>Файлы mma_ucp (mma_ucp*);;JSON-формы меню (*.json);;Все файлы (*)</translation>
    </message>
    <message>
      <source>Cannot read %1: %2</source>
      <translation>Не удаётся прочитать %1: %2</translation>
    </message>
    <message>
      <source>Compare</source>
      <translation>Сравнить</translation>
    </message>
    <message>
      <source>The stock menu (%1)</source>
      <translation>Заводское меню (%1)</translation>
    </message>
    <message>
      <source>The phone's menu</source>
      <translation>Меню телефона</translation>
    </message>
    <message>
      <source>There is no backup of the phone's menu in %1 yet: Save to phone keeps one before each write.</source>
      <translation>В %1 пока нет резервных копий меню телефона: «Записать в телефон» сохраняет копию перед каждой записью.</translation>
    </message>
    <message>
      <source>Restore</source>
      <translation>Восстановить</translation>
    </message>
    <message>
      <source>&amp;New</source>
      <translation>&amp;Создать</translation>
    </message>
    <message>
      <source>Start a menu with the seven default softkeys and an empty main menu</source>
      <translation>Начать меню с семью софт-клавишами по умолчанию и пустым главным меню</translation>
    </message>
    <message>
      <source>&amp;Open</source>
      <translation>&amp;Открыть</translation>
    </message>
    <message>
      <source>Open an mma_ucp file</source>
      <translation>Открыть файл mma_ucp</translation>
    </message>
    <message>
      <source>Sa&amp;ve</source>
      <translation>Со&amp;хранить</translation>
    </message>
    <message>
      <source>Write the menu back to its file (a menu in no file asks for a name)</source>
      <translation>Записать меню обратно в его файл (для меню без файла спросит имя)</translation>
    </message>
    <message>
      <source>Write the menu to a file, in the dialect the MMA save mode chooses</source>
      <translation>Записать меню в файл в диалекте, который выбран в режиме сохранения MMA</translation>
    </message>
    <message>
      <source>&amp;Save as...</source>
      <translation>Сохранить &amp;как...</translation>
    </message>
    <message>
      <source>&amp;Save</source>
      <translation>&amp;Сохранить</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>Сохранить</translation>
    </message>
    <message>
      <source>Discard</source>
      <translation>Не сохранять</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Отмена</translation>
    </message>
    <message>
      <source>The menu has unsaved changes. Save them first?</source>
      <translation>В меню есть несохранённые изменения. Сохранить их сначала?</translation>
    </message>
    <message>
      <source>The menu has unsaved changes. Save them before closing?</source>
      <translation>В меню есть несохранённые изменения. Сохранить их перед закрытием?</translation>
    </message>
    <message>
      <source>Open</source>
      <translation>Открыть</translation>
    </message>
    <message>
      <source>The file %1 is not there any more: it was moved, renamed or deleted. It is taken off the list of recent files.</source>
      <translation>Файла %1 больше нет: его переместили, переименовали или удалили. Он убран из списка последних файлов.</translation>
    </message>
    <message>
      <source>Open Recent</source>
      <translation>Последние файлы</translation>
    </message>
    <message>
      <source>Save as</source>
      <translation>Сохранить как</translation>
    </message>
    <message>
      <source>Profile %1</source>
      <translation>Профиль %1</translation>
    </message>
    <message>
      <source>Profile Default</source>
      <translation>Профиль Default</translation>
    </message>
    <message>
      <source>Select CG1 to create FW profile</source>
      <translation>Выберите CG1 для создания профиля прошивки</translation>
    </message>
    <message>
      <source>CG1 binaries (*.bin *.smg);;All files (*)</source>
      <translation>Файлы CG1 (*.bin *.smg);;Все файлы (*)</translation>
    </message>
    <message>
      <source>There is a profile %1 already: %2. Replace it with the profile made from this firmware image? Whatever the file holds now, changes made by hand included, is lost.</source>
      <translation>Профиль %1 уже есть: %2. Заменить его профилем, созданным из этого образа прошивки? Всё, что сейчас в файле, включая правки вручную, будет потеряно.</translation>
    </message>
    <message>
      <source>Replace profile</source>
      <translation>Замена профиля</translation>
    </message>
    <message>
      <source>Replace</source>
      <translation>Замена</translation>
    </message>
    <message>
      <source>Failed to create profile</source>
      <translation>Не удалось создать профиль</translation>
    </message>
    <message>
      <source>Profile was successfully created</source>
      <translation>Профиль успешно создан</translation>
    </message>
    <message>
      <source>Profile</source>
      <translation>Профиль</translation>
    </message>
    <message>
      <source>The phone model's dialect: its record length, icon code, fix and the kinds its firmware knows. Create new... makes a profile from a firmware image.</source>
      <translation>Диалект модели телефона: длина записи, код иконки, исправление и виды, известные её прошивке. «Create new...» создаёт профиль из образа прошивки.</translation>
    </message>
    <message>
      <source>MMA save mode</source>
      <translation>Режим сохранения MMA</translation>
    </message>
    <message>
      <source>&amp;22-byte</source>
      <translation>&amp;22 байта</translation>
    </message>
    <message>
      <source>&amp;36-byte</source>
      <translation>&amp;36 байт</translation>
    </message>
    <message>
      <source>Save all &amp;data</source>
      <translation>Сохранять все &amp;данные</translation>
    </message>
    <message>
      <source>c698p mma_ucp fi&amp;x</source>
      <translation>Исправление mma_ucp для c698&amp;p</translation>
    </message>
    <message>
      <source>Write the menu with 22-byte item records. Which length a phone reads depends on its firmware; its profile says.</source>
      <translation>Записывать меню с 22-байтовыми записями пунктов. Какую длину читает телефон, зависит от его прошивки; это указано в его профиле.</translation>
    </message>
    <message>
      <source>Write the menu with 36-byte item records. Which length a phone reads depends on its firmware; its profile says.</source>
      <translation>Записывать меню с 36-байтовыми записями пунктов. Какую длину читает телефон, зависит от его прошивки; это указано в его профиле.</translation>
    </message>
    <message>
      <source>Keep item types and attached data this program does not know, byte for byte, instead of leaving them out of the file.</source>
      <translation>Сохранять незнакомые программе типы пунктов и прикреплённые данные байт в байт, а не исключать их из файла.</translation>
    </message>
    <message>
      <source>Mark the file's header as the C698p's firmware (R3624) expects. 22-byte menus only.</source>
      <translation>Пометить заголовок файла так, как ожидает прошивка C698p (R3624). Только для 22-байтовых меню.</translation>
    </message>
    <message>
      <source>Custom icon attribute</source>
      <translation>Атрибут своей иконки</translation>
    </message>
    <message>
      <source>0&amp;6</source>
      <translation>0&amp;6</translation>
    </message>
    <message>
      <source>0&amp;C</source>
      <translation>0&amp;C</translation>
    </message>
    <message>
      <source>The code that marks an item's own icon file in the menu: 06 or 0C, as the phone's firmware expects. 22-byte menus only; 36-byte menus always use 0C.</source>
      <translation>Код, которым в меню помечается собственный файл иконки пункта: 06 или 0C, как ожидает прошивка телефона. Только для 22-байтовых меню; 36-байтовые меню всегда используют 0C.</translation>
    </message>
    <message>
      <source>The dialect the menu is written in. Opening a file sets these options from the file itself.</source>
      <translation>Диалект, в котором записывается меню. При открытии файла эти параметры берутся из самого файла.</translation>
    </message>
    <message>
      <source>Save all data</source>
      <translation>Сохранять все данные</translation>
    </message>
    <message>
      <source>c698p mma_ucp fix</source>
      <translation>Исправление mma_ucp для c698p</translation>
    </message>
    <message>
      <source>Name settings</source>
      <translation>Настройка названия</translation>
    </message>
    <message>
      <source>Text editor </source>
      <translation>Редактор текста </translation>
    </message>
    <message>
      <source>Select language</source>
      <translation>Выберите язык</translation>
    </message>
    <message>
      <source>Type in new name</source>
      <translation>Введите новое название</translation>
    </message>
    <message>
      <source>Type in text</source>
      <translation>Введите текст</translation>
    </message>
    <message>
      <source>[None]</source>
      <translation>[Нет]</translation>
    </message>
    <message>
      <source>URL link</source>
      <translation>Ссылка URL</translation>
    </message>
    <message>
      <source>Application start</source>
      <translation>Запуск приложения</translation>
    </message>
    <message>
      <source>Call/Send</source>
      <translation>Вызов/отправка</translation>
    </message>
    <message>
      <source>Show text</source>
      <translation>Показ текста</translation>
    </message>
    <message>
      <source>Code 0x12 [?]</source>
      <translation>Код 0x12 [?]</translation>
    </message>
    <message>
      <source>Code 0x13 [?]</source>
      <translation>Код 0x13 [?]</translation>
    </message>
    <message>
      <source>Code 0x14 [?]</source>
      <translation>Код 0x14 [?]</translation>
    </message>
    <message>
      <source>One byte, 0 to 255 in decimal, kept in the item's data as entry %1 (type %2) of a call or send item: "Call" gives the item type 4, "Send" type 5. The firmware reads the codes when the item is chosen; what each one selects differs between firmwares, so copy the values of a menu that works on your phone. Leave a code empty to store no entry for it.</source>
      <translation>Один байт, от 0 до 255 в десятичной записи; хранится в данных пункта как запись %1 (тип %2) пункта вызова или отправки: «Вызов» даёт пункту тип 4, «Отправка» — тип 5. Прошивка читает коды, когда пункт выбран; что выбирает каждый код, зависит от прошивки, поэтому берите значения из меню, которое работает на вашем телефоне. Пустой код не сохраняется.</translation>
    </message>
    <message>
      <source>Item properties</source>
      <translation>Свойства пункта</translation>
    </message>
    <message>
      <source>Item title</source>
      <translation>Название пункта</translation>
    </message>
    <message>
      <source>Menu title</source>
      <translation>Название в меню</translation>
    </message>
    <message>
      <source>Softkey title</source>
      <translation>Название на софт-клавише</translation>
    </message>
    <message>
      <source>Item attributes</source>
      <translation>Атрибуты пункта</translation>
    </message>
    <message>
      <source>Lo&amp;ckable</source>
      <translation>&amp;Блокируемый</translation>
    </message>
    <message>
      <source>Pr&amp;otected</source>
      <translation>&amp;Защищённый</translation>
    </message>
    <message>
      <source>&amp;Non-changeable</source>
      <translation>&amp;Неизменяемый</translation>
    </message>
    <message>
      <source>The item's attribute bit 0x%1 "%2", which the phone's firmware reads. Protected is for main items, Non-changeable for softkeys.</source>
      <translation>Бит атрибутов пункта 0x%1 «%2», который читает прошивка телефона. «Защищённый» — для пунктов главного меню, «Неизменяемый» — для софт-клавиш.</translation>
    </message>
    <message>
      <source>Item icons</source>
      <translation>Иконки пункта</translation>
    </message>
    <message>
      <source>...</source>
      <translation>...</translation>
    </message>
    <message>
      <source>%1 source</source>
      <translation>%1: источник</translation>
    </message>
    <message>
      <source>FS: a picture file of the phone; DRM: the number of a picture built into the firmware.</source>
      <translation>FS — файл картинки в телефоне; DRM — номер картинки, встроенной в прошивку.</translation>
    </message>
    <message>
      <source>The picture's path on the phone (/a/mobile/picture/...) or its DRM number. Empty: no such icon.</source>
      <translation>Путь к картинке в телефоне (/a/mobile/picture/...) или её номер DRM. Пусто — такой иконки нет.</translation>
    </message>
    <message>
      <source>%1: browse the phone's pictures</source>
      <translation>%1: выбрать из картинок телефона</translation>
    </message>
    <message>
      <source>Choose one of the phone's pictures (with a phone connected)</source>
      <translation>Выбрать одну из картинок телефона (когда телефон подключён)</translation>
    </message>
    <message>
      <source>The address the phone's browser opens when the item is chosen.</source>
      <translation>Адрес, который откроет браузер телефона при выборе пункта.</translation>
    </message>
    <message>
      <source>The Java applications installed on the phone (read with Open from phone): choosing one fills the three fields.</source>
      <translation>Java-приложения, установленные в телефоне (читаются командой «Открыть из телефона»): выбор приложения заполняет три поля.</translation>
    </message>
    <message>
      <source>The application's MIDlet-1 value: its name, icon and main class, as in its JAD file.</source>
      <translation>Значение MIDlet-1 приложения: его имя, иконка и главный класс, как в его JAD-файле.</translation>
    </message>
    <message>
      <source>&amp;MIDlet-1</source>
      <translation>MIDlet-&amp;1</translation>
    </message>
    <message>
      <source>MIDlet &amp;name</source>
      <translation>Им&amp;я мидлета</translation>
    </message>
    <message>
      <source>MIDlet v&amp;endor</source>
      <translation>П&amp;оставщик мидлета</translation>
    </message>
    <message>
      <source>Select from installed:</source>
      <translation>Выбрать из установленных:</translation>
    </message>
    <message>
      <source>&amp;Select from installed:</source>
      <translation>В&amp;ыбрать из установленных:</translation>
    </message>
    <message>
      <source>Emulate action</source>
      <translation>Эмуляция действия</translation>
    </message>
    <message>
      <source>Act&amp;ion code (dec) [?]:</source>
      <translation>&amp;Код действия (десятичный) [?]:</translation>
    </message>
    <message>
      <source>Action code</source>
      <translation>Код действия</translation>
    </message>
    <message>
      <source>The number of the event the phone's firmware sends when the item is chosen, in decimal (0 to 65535): the same as pressing the key or choosing the firmware's own item.</source>
      <translation>Номер события, которое прошивка телефона отправляет при выборе пункта, в десятичном виде (от 0 до 65535): то же, что нажатие клавиши или выбор собственного пункта прошивки.</translation>
    </message>
    <message>
      <source>Shortcut data [?]</source>
      <translation>Данные ярлыка [?]</translation>
    </message>
    <message>
      <source>The name of a shortcut the phone already has (Menu &gt; Shortcuts): choosing the item runs it.</source>
      <translation>Имя ярлыка, который уже есть в телефоне (Меню &gt; Ярлыки): выбор пункта запускает его.</translation>
    </message>
    <message>
      <source>Call a number/Send SMS </source>
      <translation>Вызов номера/отправка SMS </translation>
    </message>
    <message>
      <source>&amp;Call</source>
      <translation>Вы&amp;зов</translation>
    </message>
    <message>
      <source>Sen&amp;d</source>
      <translation>Отп&amp;равка</translation>
    </message>
    <message>
      <source>Code 0x1&amp;2 [?]</source>
      <translation>Код 0x1&amp;2 [?]</translation>
    </message>
    <message>
      <source>Code 0x1&amp;3 [?]</source>
      <translation>Код 0x1&amp;3 [?]</translation>
    </message>
    <message>
      <source>Code 0x1&amp;4 [?]</source>
      <translation>Код 0x1&amp;4 [?]</translation>
    </message>
    <message>
      <source>&amp;Visual</source>
      <translation>&amp;Вид</translation>
    </message>
    <message>
      <source>&amp;Function</source>
      <translation>&amp;Функция</translation>
    </message>
    <message>
      <source>&amp;Reset All Data</source>
      <translation>&amp;Сбросить все данные</translation>
    </message>
    <message>
      <source>Clear all data attached to the item</source>
      <translation>Удалить все данные, прикреплённые к пункту</translation>
    </message>
    <message>
      <source>What the item does when chosen: the one function whose fields on the Function tab are written with the item.</source>
      <translation>Что делает пункт при выборе: та единственная функция, чьи поля на вкладке «Функция» записываются вместе с пунктом.</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>ОК</translation>
    </message>
    <message>
      <source>A&amp;pply</source>
      <translation>&amp;Применить</translation>
    </message>
    <message>
      <source>Item f&amp;unction:</source>
      <translation>Ф&amp;ункция пункта:</translation>
    </message>
    <message>
      <source>Action code (dec) [?]</source>
      <translation>Код действия (десятичный) [?]</translation>
    </message>
    <message>
      <source>%1: '%2' holds characters an 8-bit text cannot store</source>
      <translation>%1: «%2» содержит символы, которые нельзя сохранить в 8-битном тексте</translation>
    </message>
    <message>
      <source>This will remove all data&#13;
   Continue?</source>
      <translation>Все данные будут удалены&#13;
   Продолжить?</translation>
    </message>
    <message>
      <source>Picture Picker</source>
      <translation>Выбор картинки</translation>
    </message>
    <message>
      <source>File Size</source>
      <translation>Размер файла</translation>
    </message>
    <message>
      <source>Icon path:</source>
      <translation>Путь к иконке:</translation>
    </message>
    <message>
      <source>&amp;Cancel</source>
      <translation>&amp;Отмена</translation>
    </message>
    <message>
      <source>No.</source>
      <translation>№</translation>
    </message>
    <message>
      <source>Language ID</source>
      <translation>Код языка</translation>
    </message>
    <message>
      <source>A&amp;dd</source>
      <translation>Доб&amp;авить</translation>
    </message>
    <message>
      <source>&amp;Add</source>
      <translation>&amp;Добавить</translation>
    </message>
    <message>
      <source>Ed&amp;it</source>
      <translation>Изм&amp;енить</translation>
    </message>
    <message>
      <source>Edi&amp;t</source>
      <translation>&amp;Изменить</translation>
    </message>
    <message>
      <source>Delet&amp;e</source>
      <translation>Удали&amp;ть</translation>
    </message>
    <message>
      <source>De&amp;lete</source>
      <translation>Уда&amp;лить</translation>
    </message>
    <message>
      <source>Menu titles</source>
      <translation>Названия в меню</translation>
    </message>
    <message>
      <source>Softkey titles</source>
      <translation>Названия на софт-клавише</translation>
    </message>
    <message>
      <source>Texts</source>
      <translation>Тексты</translation>
    </message>
    <message>
      <source>Add a menu title</source>
      <translation>Добавить название в меню</translation>
    </message>
    <message>
      <source>Add a softkey title</source>
      <translation>Добавить название на софт-клавише</translation>
    </message>
    <message>
      <source>Add a text</source>
      <translation>Добавить текст</translation>
    </message>
    <message>
      <source>Edit the menu title</source>
      <translation>Изменить название в меню</translation>
    </message>
    <message>
      <source>Edit the softkey title</source>
      <translation>Изменить название на софт-клавише</translation>
    </message>
    <message>
      <source>Edit the text</source>
      <translation>Изменить текст</translation>
    </message>
    <message>
      <source>Delete the menu title</source>
      <translation>Удалить название в меню</translation>
    </message>
    <message>
      <source>Delete the softkey title</source>
      <translation>Удалить название на софт-клавише</translation>
    </message>
    <message>
      <source>Delete the text</source>
      <translation>Удалить текст</translation>
    </message>
    <message>
      <source>Save changes as patch</source>
      <translation>Сохранить изменения как патч</translation>
    </message>
    <message>
      <source>Apply patch</source>
      <translation>Применить патч</translation>
    </message>
    <message>
      <source>Save changes as pa&amp;tch...</source>
      <translation>Сохранить изменения как пат&amp;ч...</translation>
    </message>
    <message>
      <source>Write what differs from the stock menu, or from a menu file you pick, as a patch to carry to another menu</source>
      <translation>Записать отличия от заводского меню или от выбранного файла меню как патч, чтобы перенести их в другое меню</translation>
    </message>
    <message>
      <source>Appl&amp;y patch...</source>
      <translation>Пр&amp;именить патч...</translation>
    </message>
    <message>
      <source>Apply the changes of a patch to the menu, after a list of what each one does</source>
      <translation>Применить изменения патча к меню, сперва показав, что делает каждое</translation>
    </message>
    <message>
      <source>Which menu were the changes made on?</source>
      <translation>В каком меню были сделаны изменения?</translation>
    </message>
    <message>
      <source>A menu file...</source>
      <translation>Файл меню...</translation>
    </message>
    <message>
      <source>The menu the changes were made on</source>
      <translation>Меню, в котором были сделаны изменения</translation>
    </message>
    <message>
      <source>mma_ucp files (mma_ucp* mma_dcp*);;Menu JSON forms (*.json);;All files (*)</source>
      <translation>Файлы mma_ucp (mma_ucp* mma_dcp*);;Меню в виде JSON (*.json);;Все файлы (*)</translation>
    </message>
    <message>
      <source>The menu is as %1 has it: there are no changes to save.</source>
      <translation>Меню такое же, как %1: сохранять нечего.</translation>
    </message>
    <message>
      <source>Menu patches (*.patch);;All files (*)</source>
      <translation>Патчи меню (*.patch);;Все файлы (*)</translation>
    </message>
    <message>
      <source>Menu patches (*.patch *.json);;All files (*)</source>
      <translation>Патчи меню (*.patch *.json);;Все файлы (*)</translation>
    </message>
    <message>
      <source>Cannot apply %1: %2</source>
      <translation>Не удаётся применить %1: %2</translation>
    </message>
    <message>
      <source>The menu has every change of %1 already.</source>
      <translation>В меню уже есть все изменения из %1.</translation>
    </message>
    <message>
      <source>%1: %2 changes to apply, %3 made already, %4 that cannot apply.</source>
      <translation>%1: применить изменений — %2, уже сделано — %3, не применить — %4.</translation>
    </message>
    <message>
      <source>The patch's changes</source>
      <translation>Изменения патча</translation>
    </message>
    <message>
      <source>Apply: %1</source>
      <translation>Применить: %1</translation>
    </message>
    <message>
      <source>Made already: %1</source>
      <translation>Уже сделано: %1</translation>
    </message>
    <message>
      <source>Cannot apply: %1: %2</source>
      <translation>Не применить: %1: %2</translation>
    </message>
    <message>
      <source>Apply the &amp;rest</source>
      <translation>Применить &amp;остальное</translation>
    </message>
    <message>
      <source>&amp;Apply</source>
      <translation>&amp;Применить</translation>
    </message>
    <message>
      <source>Apply &amp;none</source>
      <translation>&amp;Ничего не применять</translation>
    </message>
    <message>
      <source>The phone's firmware is %1, and there is no profile %1.prf in %2. Until there is, the Default profile (all 147 kinds, 36-byte records) stands for the phone's dialect, and Save to phone can check a menu only against the record length of the menu the phone holds, not against the kinds the phone knows.&#13;
&#13;
Create the profile now from the phone's firmware image (its CG1 file, *.bin or *.smg)?</source>
      <translation>Прошивка телефона — %1, а профиля %1.prf в %2 нет. Пока его нет, диалект телефона представляет профиль Default (все 147 видов, 36-байтовые записи), и «Записать в телефон» может сверить меню только с длиной записи меню, которое хранит телефон, но не с видами, которые знает телефон.&#13;
&#13;
Создать профиль сейчас из образа прошивки телефона (его CG1-файла, *.bin или *.smg)?</translation>
    </message>
    <message>
      <source>Create from firmware...</source>
      <translation>Создать из прошивки...</translation>
    </message>
    <message>
      <source>Not now</source>
      <translation>Не сейчас</translation>
    </message>
    <message>
      <source>Switching the phone to command mode</source>
      <translation>Переключение телефона в командный режим</translation>
    </message>
    <message>
      <source>The phone could not be switched to command mode: %1</source>
      <translation>Не удалось переключить телефон в командный режим: %1</translation>
    </message>
    <message>
      <source>Open from &amp;phone</source>
      <translation>Открыть из &amp;телефона</translation>
    </message>
    <message>
      <source>Read the menu of the phone on the cable</source>
      <translation>Прочитать меню телефона, подключённого кабелем</translation>
    </message>
    <message>
      <source>Save to p&amp;hone</source>
      <translation>Записать в т&amp;елефон</translation>
    </message>
    <message>
      <source>Write the menu to the phone, after a backup of the phone's own and a look at what changes</source>
      <translation>Записать меню в телефон, сохранив резервную копию его собственного и показав, что изменится</translation>
    </message>
    <message>
      <source>&amp;Restart Phone</source>
      <translation>&amp;Перезапустить телефон</translation>
    </message>
    <message>
      <source>Restart the phone, so it reads its new menu</source>
      <translation>Перезапустить телефон, чтобы он прочитал новое меню</translation>
    </message>
    <message>
      <source>&amp;Connect phone in modem mode</source>
      <translation>Подключить телефон в режиме &amp;модема</translation>
    </message>
    <message>
      <source>Switch the phone on the cable from modem mode to command mode</source>
      <translation>Переключить телефон на кабеле из режима модема в командный режим</translation>
    </message>
    <message>
      <source>The phone on the cable is a modem: switch it to command mode so it can be used</source>
      <translation>Телефон на кабеле работает как модем: переключите его в командный режим, чтобы с ним можно было работать</translation>
    </message>
    <message>
      <source>mma_ucp (phone)</source>
      <translation>mma_ucp (телефон)</translation>
    </message>
    <message>
      <source>mma_dcp (phone)</source>
      <translation>mma_dcp (телефон)</translation>
    </message>
    <message>
      <source>The phone's stock menu (mma_dcp) cannot be read: %1</source>
      <translation>Заводское меню телефона (mma_dcp) не читается: %1</translation>
    </message>
    <message>
      <source>Open from phone</source>
      <translation>Открыть из телефона</translation>
    </message>
    <message>
      <source>Save to phone</source>
      <translation>Запись в телефон</translation>
    </message>
    <message>
      <source>Saved to phone %1: read back identical; %2</source>
      <translation>Записано в телефон %1: прочитано обратно без расхождений; %2</translation>
    </message>
    <message>
      <source>Restore phone backup</source>
      <translation>Восстановление резервной копии</translation>
    </message>
    <message>
      <source>Restored %1 to phone %2: read back identical; %3</source>
      <translation>%1 восстановлен в телефон %2: прочитано обратно без расхождений; %3</translation>
    </message>
    <message>
      <source>The phone's menu is this menu already: nothing was written to the phone.</source>
      <translation>В телефоне уже это меню: ничего не записано.</translation>
    </message>
    <message>
      <source>%1

Write anyway?</source>
      <translation>%1

Всё равно записать?</translation>
    </message>
    <message>
      <source>Write</source>
      <translation>Записать</translation>
    </message>
    <message>
      <source>The phone was disconnected while the question was open; nothing was sent to the phone</source>
      <translation>Телефон был отключён, пока вопрос был открыт; в телефон ничего не отправлено</translation>
    </message>
    <message>
      <source>The phone has no menu (/a/mobile/system/mma_ucp) to compare with</source>
      <translation>В телефоне нет меню (/a/mobile/system/mma_ucp) для сравнения</translation>
    </message>
    <message>
      <source>Restarting the phone...</source>
      <translation>Телефон перезапускается...</translation>
    </message>
    <message>
      <source>mma_ucp was stored to the phone&#13;
      Should we reboot it?</source>
      <translation>mma_ucp записан в телефон&#13;
      Перезапустить его?</translation>
    </message>
    <message>
      <source>Writing to the phone %1 changes its menu: %2.</source>
      <translation>Запись в телефон %1 изменит его меню: %2.</translation>
    </message>
    <message>
      <source>Writing to the phone %1 changes none of its items, but its menu file differs from this one.</source>
      <translation>Запись в телефон %1 не изменит ни одного пункта, но его файл меню отличается от этого.</translation>
    </message>
    <message>
      <source>The menu of the phone %1 cannot be compared with this one:
%2
Write anyway?</source>
      <translation>Меню телефона %1 не удаётся сравнить с этим:
%2
Всё равно записать?</translation>
    </message>
    <message>
      <source>Show details</source>
      <translation>Подробнее</translation>
    </message>
    <message>
      <source>After the write</source>
      <translation>После записи</translation>
    </message>
    <message>
      <source>Menu</source>
      <translation>Меню</translation>
    </message>
    <message>
      <source>Select</source>
      <translation>Выбрать</translation>
    </message>
    <message>
      <source>Back</source>
      <translation>Назад</translation>
    </message>
    <message>
      <source>Phone preview</source>
      <translation>Просмотр на телефоне</translation>
    </message>
    <message>
      <source>The phone's screen for the selected folder. Arrow keys move, Enter opens a folder, Backspace goes back out.</source>
      <translation>Экран телефона для выбранной папки. Стрелки перемещают, Enter открывает папку, Backspace возвращает назад.</translation>
    </message>
    <message>
      <source>Preview layout</source>
      <translation>Вид просмотра</translation>
    </message>
    <message>
      <source>As the phone</source>
      <translation>Как на телефоне</translation>
    </message>
    <message>
      <source>Icon grid</source>
      <translation>Сетка иконок</translation>
    </message>
    <message>
      <source>List</source>
      <translation>Список</translation>
    </message>
    <message>
      <source>&amp;View</source>
      <translation>&amp;Вид</translation>
    </message>
    <message>
      <source>Display &amp;language</source>
      <translation>&amp;Язык названий</translation>
    </message>
    <message>
      <source>&amp;Expand all</source>
      <translation>&amp;Развернуть всё</translation>
    </message>
    <message>
      <source>Open every folder of the tree</source>
      <translation>Открыть все папки дерева</translation>
    </message>
    <message>
      <source>&amp;Collapse all</source>
      <translation>&amp;Свернуть всё</translation>
    </message>
    <message>
      <source>Close every folder of the tree</source>
      <translation>Закрыть все папки дерева</translation>
    </message>
    <message>
      <source>Phone &amp;preview</source>
      <translation>&amp;Просмотр на телефоне</translation>
    </message>
    <message>
      <source>Show or hide the phone's screen for the selection</source>
      <translation>Показать или скрыть экран телефона для выбранного</translation>
    </message>
    <message>
      <source>Phone &amp;model</source>
      <translation>&amp;Модель телефона</translation>
    </message>
    <message>
      <source>The phone model whose screen "As the phone" draws: its size, menu style and fonts</source>
      <translation>Модель телефона, чей экран рисует режим «Как на телефоне»: его размер, вид меню и шрифты</translation>
    </message>
    <message>
      <source>Picture &amp;folder...</source>
      <translation>Папка &amp;картинок...</translation>
    </message>
    <message>
      <source>Folder with a copy of the phone's pictures</source>
      <translation>Папка с копией картинок телефона</translation>
    </message>
    <message>
      <source>A folder with a copy of the phone's pictures, shown while no phone is connected</source>
      <translation>Папка с копией картинок телефона; они показываются, пока телефон не подключён</translation>
    </message>
    <message>
      <source>About</source>
      <translation>О программе</translation>
    </message>
    <message>
      <source>Edits the main menu file (mma_ucp) of P2K phones.</source>
      <translation>Редактирует файл главного меню (mma_ucp) телефонов P2K.</translation>
    </message>
    <message>
      <source>Trellune user guide</source>
      <translation>Руководство пользователя Trellune</translation>
    </message>
    <message>
      <source>User guide</source>
      <translation>Руководство пользователя</translation>
    </message>
    <message>
      <source>&amp;Close</source>
      <translation>&amp;Закрыть</translation>
    </message>
    <message>
      <source>Item summary</source>
      <translation>Сводка по пункту</translation>
    </message>
    <message>
      <source>C&amp;heck</source>
      <translation>Про&amp;верка</translation>
    </message>
    <message>
      <source>Show or hide what stops a write and what the phone would show badly</source>
      <translation>Показать или скрыть то, что мешает записи, и то, что телефон покажет плохо</translation>
    </message>
    <message>
      <source>The phone's previous menu: %1</source>
      <translation>Прежнее меню телефона: %1</translation>
    </message>
    <message>
      <source>Show &amp;backups</source>
      <translation>Показать &amp;резервные копии</translation>
    </message>
    <message>
      <source>E&amp;xit</source>
      <translation>В&amp;ыход</translation>
    </message>
    <message>
      <source>Close the window (unsaved changes are asked about)</source>
      <translation>Закрыть окно (о несохранённых изменениях будет задан вопрос)</translation>
    </message>
    <message>
      <source>&amp;About...</source>
      <translation>&amp;О программе...</translation>
    </message>
    <message>
      <source>The program's version and authors</source>
      <translation>Версия и авторы программы</translation>
    </message>
    <message>
      <source>&amp;Undo</source>
      <translation>&amp;Отменить</translation>
    </message>
    <message>
      <source>Take back the last edit</source>
      <translation>Отменить последнюю правку</translation>
    </message>
    <message>
      <source>&amp;Redo</source>
      <translation>Пов&amp;торить</translation>
    </message>
    <message>
      <source>Do again the edit last taken back</source>
      <translation>Повторить последнюю отменённую правку</translation>
    </message>
    <message>
      <source>&amp;File</source>
      <translation>&amp;Файл</translation>
    </message>
    <message>
      <source>&amp;Edit</source>
      <translation>&amp;Правка</translation>
    </message>
    <message>
      <source>&amp;Help</source>
      <translation>&amp;Справка</translation>
    </message>
    <message>
      <source>&amp;User guide</source>
      <translation>&amp;Руководство пользователя</translation>
    </message>
    <message>
      <source>Every command, the two dialects, profiles, the phone link and backups</source>
      <translation>Все команды, два диалекта, профили, связь с телефоном и резервные копии</translation>
    </message>
    <message>
      <source>What's &amp;This?</source>
      <translation>&amp;Что это?</translation>
    </message>
    <message>
      <source>Click a control to learn what it does</source>
      <translation>Щёлкните по элементу, чтобы узнать, что он делает</translation>
    </message>
    <message>
      <source>Tools</source>
      <translation>Инструменты</translation>
    </message>
    <message>
      <source>More tools</source>
      <translation>Другие инструменты</translation>
    </message>
    <message>
      <source>The tools the window is too narrow to show</source>
      <translation>Инструменты, для которых окно слишком узкое</translation>
    </message>
    <message>
      <source>Filter: kind, title, URL or MIDlet (Escape clears)</source>
      <translation>Фильтр: вид, название, URL или мидлет (Escape очищает)</translation>
    </message>
    <message>
      <source>&amp;Available mma items</source>
      <translation>&amp;Доступные пункты mma</translation>
    </message>
    <message>
      <source>Filter kinds</source>
      <translation>Фильтр видов</translation>
    </message>
    <message>
      <source>Menu tree</source>
      <translation>Дерево меню</translation>
    </message>
    <message>
      <source>The phone's softkeys and main menu. Double-click or F2 opens an item's properties; right-click for the commands; drag items to move them.</source>
      <translation>Софт-клавиши и главное меню телефона. Двойной щелчок или F2 открывает свойства пункта; правый щелчок — команды; пункты перемещаются перетаскиванием.</translation>
    </message>
    <message>
      <source>Available mma items</source>
      <translation>Доступные пункты mma</translation>
    </message>
    <message>
      <source>The kinds of item the active profile knows. Choose one to add it to the menu or to replace the selected item.</source>
      <translation>Виды пунктов, известные активному профилю. Выберите вид, чтобы добавить его в меню или заменить им выбранный пункт.</translation>
    </message>
    <message>
      <source>Filter the menu tree</source>
      <translation>Фильтр дерева меню</translation>
    </message>
    <message>
      <source>Filter the available items</source>
      <translation>Фильтр доступных пунктов</translation>
    </message>
    <message>
      <source>Close this message</source>
      <translation>Закрыть это сообщение</translation>
    </message>
    <message>
      <source>No phone connected</source>
      <translation>Телефон не подключён</translation>
    </message>
    <message>
      <source>Format: %1-byte  Entries: %2</source>
      <translation>Формат: %1 байт  Записей: %2</translation>
    </message>
    <message>
      <source>Modified</source>
      <translation>Изменено</translation>
    </message>
    <message>
      <source>Phone connected</source>
      <translation>Телефон подключён</translation>
    </message>
    <message>
      <source>Set stoc&amp;k menu...</source>
      <translation>Задать &amp;заводское меню...</translation>
    </message>
    <message>
      <source>Take the menu the phone came with (its mma_dcp) from a file, to see what changed from it</source>
      <translation>Взять из файла меню, с которым пришёл телефон (его mma_dcp), чтобы видеть, что изменено</translation>
    </message>
    <message>
      <source>Save stock menu &amp;as...</source>
      <translation>Сохранить заводское мен&amp;ю как...</translation>
    </message>
    <message>
      <source>Write the stock menu to a file, as it came</source>
      <translation>Записать заводское меню в файл в том виде, в каком оно пришло</translation>
    </message>
    <message>
      <source>Re&amp;vert to stock</source>
      <translation>Вернуть к заводско&amp;му</translation>
    </message>
    <message>
      <source>Put the selected item back as the stock menu has it</source>
      <translation>Вернуть выбранный пункт к тому, каким он был в заводском меню</translation>
    </message>
    <message>
      <source>Revert me&amp;nu to stock</source>
      <translation>Вернуть к заводскому вс&amp;ё меню</translation>
    </message>
    <message>
      <source>Put the whole menu back as the stock menu has it</source>
      <translation>Вернуть всё меню к заводскому</translation>
    </message>
    <message>
      <source>Hide &amp;unchanged items</source>
      <translation>Скрыть &amp;неизменённые пункты</translation>
    </message>
    <message>
      <source>Show only the items that differ from the stock menu</source>
      <translation>Показывать только пункты, отличающиеся от заводского меню</translation>
    </message>
    <message>
      <source>Set stock menu</source>
      <translation>Заводское меню</translation>
    </message>
    <message>
      <source>Stock menus (mma_dcp*);;mma_ucp files (mma_ucp*);;Menu JSON forms (*.json);;All files (*)</source>
      <translation>Заводские меню (mma_dcp*);;Файлы mma_ucp (mma_ucp*);;JSON-формы меню (*.json);;Все файлы (*)</translation>
    </message>
    <message>
      <source>Save stock menu as</source>
      <translation>Сохранение заводского меню</translation>
    </message>
    <message>
      <source>All files (*)</source>
      <translation>Все файлы (*)</translation>
    </message>
    <message>
      <source>Revert to stock</source>
      <translation>Возврат к заводскому</translation>
    </message>
    <message>
      <source>Revert menu to stock</source>
      <translation>Возврат всего меню к заводскому</translation>
    </message>
    <message>
      <source>Put back from stock</source>
      <translation>Возврат пункта заводского меню</translation>
    </message>
    <message>
      <source>Cu&amp;t</source>
      <translation>Выре&amp;зать</translation>
    </message>
    <message>
      <source>Take the selected item, with its subitems, out of the menu to the clipboard</source>
      <translation>Перенести выбранный пункт с подпунктами из меню в буфер обмена</translation>
    </message>
    <message>
      <source>&amp;Copy</source>
      <translation>&amp;Копировать</translation>
    </message>
    <message>
      <source>Copy the selected item, with its subitems and all their data</source>
      <translation>Скопировать выбранный пункт с подпунктами и всеми их данными</translation>
    </message>
    <message>
      <source>&amp;Paste</source>
      <translation>Вст&amp;авить</translation>
    </message>
    <message>
      <source>Put the copied item just before the selected one</source>
      <translation>Вставить скопированный пункт перед выбранным</translation>
    </message>
    <message>
      <source>Paste as &amp;subitem</source>
      <translation>Вставить как &amp;подпункт</translation>
    </message>
    <message>
      <source>Put the copied item as the last subitem of the selected one</source>
      <translation>Вставить скопированный пункт последним подпунктом выбранного</translation>
    </message>
    <message>
      <source>Dupl&amp;icate</source>
      <translation>&amp;Дублировать</translation>
    </message>
    <message>
      <source>Put a copy of the selected item just after it</source>
      <translation>Вставить копию выбранного пункта сразу после него</translation>
    </message>
    <message>
      <source>Cut item</source>
      <translation>Вырезание пункта</translation>
    </message>
    <message>
      <source>The clipboard holds no item this menu can take: %1</source>
      <translation>В буфере обмена нет пункта, который это меню может принять: %1</translation>
    </message>
    <message>
      <source>Paste as subitem</source>
      <translation>Вставка подпункта</translation>
    </message>
    <message>
      <source>Paste item</source>
      <translation>Вставка пункта</translation>
    </message>
    <message>
      <source>Duplicate item</source>
      <translation>Дублирование пункта</translation>
    </message>
    <message>
      <source>Paste</source>
      <translation>Вставка</translation>
    </message>
    <message>
      <source>Changed from stock:</source>
      <translation>Отличается от заводского:</translation>
    </message>
    <message>
      <source>Not in the stock menu</source>
      <translation>Нет в заводском меню</translation>
    </message>
    <message>
      <source>Moved from %1 (place %2)</source>
      <translation>Перемещён из %1 (место %2)</translation>
    </message>
    <message>
      <source>Function</source>
      <translation>Функция</translation>
    </message>
    <message>
      <source>Move item</source>
      <translation>Перемещение пункта</translation>
    </message>
    <message>
      <source>Copy item</source>
      <translation>Копирование пункта</translation>
    </message>
    <message>
      <source>Add item</source>
      <translation>Добавление пункта</translation>
    </message>
    <message>
      <source>Add the kind chosen in Available mma items as the selected item's first subitem</source>
      <translation>Добавить вид, выбранный в «Доступных пунктах mma», первым подпунктом выбранного пункта</translation>
    </message>
    <message>
      <source>Add the kind chosen in Available mma items as the selected item's last subitem</source>
      <translation>Добавить вид, выбранный в «Доступных пунктах mma», последним подпунктом выбранного пункта</translation>
    </message>
    <message>
      <source>Add the kind chosen in Available mma items first in the selected item's folder</source>
      <translation>Добавить вид, выбранный в «Доступных пунктах mma», первым в папку выбранного пункта</translation>
    </message>
    <message>
      <source>Add the kind chosen in Available mma items just before the selected item</source>
      <translation>Добавить вид, выбранный в «Доступных пунктах mma», перед выбранным пунктом</translation>
    </message>
    <message>
      <source>Replace the selected item with the kind chosen in Available mma items</source>
      <translation>Заменить выбранный пункт видом, выбранным в «Доступных пунктах mma»</translation>
    </message>
    <message>
      <source>Open the selected item's titles, icons, attributes and function</source>
      <translation>Открыть названия, иконки, атрибуты и функцию выбранного пункта</translation>
    </message>
    <message>
      <source>Delete the selected item and its subitems</source>
      <translation>Удалить выбранный пункт и его подпункты</translation>
    </message>
    <message>
      <source>Move the selected item up within its folder</source>
      <translation>Переместить выбранный пункт вверх в его папке</translation>
    </message>
    <message>
      <source>Move the selected item down within its folder</source>
      <translation>Переместить выбранный пункт вниз в его папке</translation>
    </message>
    <message>
      <source>Add &amp;subitem</source>
      <translation>Добавить &amp;подпункт</translation>
    </message>
    <message>
      <source>Add &amp;First</source>
      <translation>Добавить &amp;первым</translation>
    </message>
    <message>
      <source>Add &amp;Last</source>
      <translation>Добавить п&amp;оследним</translation>
    </message>
    <message>
      <source>Add &amp;item</source>
      <translation>Добавить пун&amp;кт</translation>
    </message>
    <message>
      <source>Add &amp;Before</source>
      <translation>Добавить п&amp;еред</translation>
    </message>
    <message>
      <source>&amp;Replace</source>
      <translation>&amp;Заменить</translation>
    </message>
    <message>
      <source>&amp;Modify item</source>
      <translation>&amp;Изменить пункт</translation>
    </message>
    <message>
      <source>&amp;Delete item</source>
      <translation>&amp;Удалить пункт</translation>
    </message>
    <message>
      <source>Move &amp;up</source>
      <translation>Переместить &amp;вверх</translation>
    </message>
    <message>
      <source>Move do&amp;wn</source>
      <translation>Переместить в&amp;низ</translation>
    </message>
    <message>
      <source>&amp;Item</source>
      <translation>П&amp;ункт</translation>
    </message>
    <message>
      <source>Tree editing</source>
      <translation>Правка дерева</translation>
    </message>
    <message>
      <source>Add subitem</source>
      <translation>Добавление подпункта</translation>
    </message>
    <message>
      <source>%1 and its subitem</source>
      <translation>%1 и его подпункт</translation>
    </message>
    <message>
      <source>%1 and its %2 subitems</source>
      <translation>%1 и его подпункты (%2)</translation>
    </message>
    <message>
      <source>The item and all its subitems will be deleted&#13;
           Continue?</source>
      <translation>Пункт и все его подпункты будут удалены&#13;
           Продолжить?</translation>
    </message>
    <message>
      <source>Delete item</source>
      <translation>Удаление пункта</translation>
    </message>
    <message>
      <source>Move up</source>
      <translation>Перемещение вверх</translation>
    </message>
    <message>
      <source>Move down</source>
      <translation>Перемещение вниз</translation>
    </message>
    <message>
      <source>Modify item</source>
      <translation>Изменение пункта</translation>
    </message>
    <message>
      <source>Clear the filter</source>
      <translation>Очистить фильтр</translation>
    </message>
    <message>
      <source>First steps</source>
      <translation>Первые шаги</translation>
    </message>
    <message>
      <source>The window</source>
      <translation>Окно</translation>
    </message>
    <message>
      <source>Commands</source>
      <translation>Команды</translation>
    </message>
    <message>
      <source>File menu</source>
      <translation>Меню «Файл»</translation>
    </message>
    <message>
      <source>Edit menu</source>
      <translation>Меню «Правка»</translation>
    </message>
    <message>
      <source>Item menu</source>
      <translation>Меню «Пункт»</translation>
    </message>
    <message>
      <source>Dragging and dropping</source>
      <translation>Перетаскивание</translation>
    </message>
    <message>
      <source>View menu</source>
      <translation>Меню «Вид»</translation>
    </message>
    <message>
      <source>Help menu</source>
      <translation>Меню «Справка»</translation>
    </message>
    <message>
      <source>The two dialects</source>
      <translation>Два диалекта</translation>
    </message>
    <message>
      <source>Profiles</source>
      <translation>Профили</translation>
    </message>
    <message>
      <source>The phone link</source>
      <translation>Связь с телефоном</translation>
    </message>
    <message>
      <source>Backups</source>
      <translation>Резервные копии</translation>
    </message>
    <message>
      <source>The stock menu</source>
      <translation>Заводское меню</translation>
    </message>
    <message>
      <source>Menu patches</source>
      <translation>Патчи меню</translation>
    </message>
    <message>
      <source>Comparing menus</source>
      <translation>Сравнение меню</translation>
    </message>
    <message>
      <source>The command line</source>
      <translation>Командная строка</translation>
    </message>
  </context>
</TS>
