<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutW</name>
    <message>
        <source>Torvi v.1.0</source>
        <translation>Torvi v.1.0</translation>
    </message>
    <message>
        <source>Made by the Torvi team</source>
        <translation>Entwickelt vom Torvi-Team</translation>
    </message>
    <message>
        <source>Web: &lt;font color=&quot;blue&quot;&gt;https://torvi.example.org&lt;/font&gt;</source>
        <translation>Webseite: &lt;font color=&quot;blue&quot;&gt;https://torvi.example.org&lt;/font&gt;</translation>
    </message>
    <message>
        <source>E-mail: &lt;font color=&quot;blue&quot;&gt;team@torvi.invalid&lt;/font&gt;</source>
        <translation>E-Mail: &lt;font color=&quot;blue&quot;&gt;team@torvi.invalid&lt;/font&gt;</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über Torvi</translation>
    </message>
</context>
<context>
    <name>ConfigDialog</name>
    <message>
        <source>Game level</source>
        <translation>Schwierigkeit</translation>
    </message>
    <message>
        <source>Easy</source>
        <translation>Leicht</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Schwer</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Klangeffekte</translation>
    </message>
    <message>
        <source>Music</source>
        <translation>Musik</translation>
    </message>
    <message>
        <source>Draw Grid</source>
        <translation>Gitter zeichnen</translation>
    </message>
    <message>
        <source>max</source>
        <translation>max</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Config Dialog</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>RenderArea</name>
    <message>
        <source>Time:</source>
        <translation>Zeit:</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Hello</source>
        <translation>Hallo</translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>if this is not you click</source>
        <translation>Nicht du? Dann klicke</translation>
    </message>
    <message>
        <source>Would you like play from the beginning of game?</source>
        <translation>Möchtest du das Spiel von vorn beginnen?</translation>
    </message>
    <message>
        <source>Start new game</source>
        <translation>Neues Spiel starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Would you like to continue from your last saved game?</source>
        <translation>Möchtest du dein zuletzt gespeichertes Spiel fortsetzen?</translation>
    </message>
    <message>
        <source>Stage: %1-%2</source>
        <translation>Stufe: %1-%2</translation>
    </message>
    <message>
        <source>Continue saved game</source>
        <translation>Spiel fortsetzen</translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation>Herzlichen Glückwunsch!</translation>
    </message>
    <message>
        <source>You have finished classic game for %1 sec.</source>
        <translation>Du hast das klassische Spiel in %1 Sek. gelöst.</translation>
    </message>
    <message>
        <source>Now you may try other type game: Puzzle.</source>
        <translation>Versuche jetzt die andere Spielart: Puzzle.</translation>
    </message>
    <message>
        <source>Level %1-%2 complete!</source>
        <translation>Level %1-%2 geschafft!</translation>
    </message>
    <message>
        <source>You have passed the level for %3 sec.</source>
        <translation>Du hast das Level in %3 Sek. gelöst.</translation>
    </message>
    <message>
        <source>Stage %1 complete!</source>
        <translation>Stufe %1 geschafft!</translation>
    </message>
</context>
<context>
    <name>SelProfile</name>
    <message>
        <source>&amp;Add New</source>
        <translation>&amp;Neues Profil</translation>
    </message>
    <message>
        <source>&amp;Delete </source>
        <translation>&amp;Löschen </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Creating new profile</source>
        <translation>Neues Profil anlegen</translation>
    </message>
    <message>
        <source>Enter your name:</source>
        <translation>Gib deinen Namen ein:</translation>
    </message>
</context>
<context>
    <name>Top10</name>
    <message>
        <source>&amp;Classic Game top 10</source>
        <translation>&amp;Klassisches Spiel – Top 10</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>English</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Main toolbar</source>
        <translation>Hauptwerkzeugleiste</translation>
    </message>
    <message>
        <source>&amp;Main menu</source>
        <translation>&amp;Hauptmenü</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Profiles</source>
        <translation>&amp;Profile</translation>
    </message>
    <message>
        <source>P&amp;review</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>&amp;Top 10</source>
        <translation>&amp;Top 10</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Torvi</source>
        <translation>Torvi</translation>
    </message>
    <message>
        <source>Creating new profile</source>
        <translation>Neues Profil anlegen</translation>
    </message>
    <message>
        <source>Enter your name:</source>
        <translation>Gib deinen Namen ein:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>sec.</source>
        <translation>Sek.</translation>
    </message>
</context>
</TS>
