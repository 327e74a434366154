<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AboutW</name>
    <message>
        <source>Torvi v.1.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Made by the Torvi team</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web: &lt;font color=&quot;blue&quot;&gt;https://torvi.example.org&lt;/font&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail: &lt;font color=&quot;blue&quot;&gt;team@torvi.invalid&lt;/font&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConfigDialog</name>
    <message>
        <source>Game level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Easy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Draw Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Config Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RenderArea</name>
    <message>
        <source>Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hello</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>if this is not you click</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like play from the beginning of game?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start new game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Would you like to continue from your last saved game?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage: %1-%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue saved game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have finished classic game for %1 sec.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now you may try other type game: Puzzle.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level %1-%2 complete!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have passed the level for %3 sec.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stage %1 complete!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelProfile</name>
    <message>
        <source>&amp;Add New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating new profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter your name:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Top10</name>
    <message>
        <source>&amp;Classic Game top 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Main toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Main menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Profiles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P&amp;review</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Top 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Torvi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creating new profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter your name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sec.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
