-- The empty shop: every table, index, built-in row and settings key.
-- Card numbers, administrator names, goods codes and their copies compare without regard to case;
-- level names, scheme names, gift ids and category ids compare exactly.
-- No foreign keys: member deletion, card loss and goods deletion keep their orphans on purpose.

CREATE TABLE admintb (
    adminname TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    adminpwd  TEXT NOT NULL,
    adminper  TEXT NOT NULL DEFAULT '1111111111'
);

CREATE TABLE sysinfo (
    infokey  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    keyvalue TEXT
);

CREATE TABLE mberlv (
    lvname TEXT NOT NULL UNIQUE,
    lvup   INTEGER NOT NULL,
    lvdown INTEGER NOT NULL,
    zkl    REAL NOT NULL
);

CREATE TABLE xfjf (
    yuan REAL NOT NULL
);

CREATE TABLE recr (
    up   REAL NOT NULL,
    down REAL NOT NULL,
    bl   REAL NOT NULL
);

CREATE TABLE xiaofeifanxian (
    name  TEXT NOT NULL,
    yuan1 REAL NOT NULL,
    yuan2 REAL NOT NULL
);

CREATE TABLE chongzhifanxian (
    name TEXT NOT NULL,
    bili REAL NOT NULL
);

CREATE TABLE jckfangan (
    name  TEXT NOT NULL UNIQUE,
    yuan  REAL NOT NULL,
    cishu INTEGER NOT NULL
);

CREATE TABLE exgd (
    id     TEXT NOT NULL UNIQUE,
    gdname TEXT NOT NULL,
    ndscr  INTEGER NOT NULL,
    kc     INTEGER NOT NULL
);

CREATE TABLE splb (
    id   TEXT NOT NULL PRIMARY KEY,
    name TEXT NOT NULL
);

CREATE TABLE sptb (
    id     TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    name   TEXT NOT NULL,
    danwei TEXT,
    xsdj   REAL NOT NULL,
    jhdj   REAL NOT NULL,
    kc     REAL NOT NULL,
    zdzk   REAL NOT NULL,
    lb     TEXT NOT NULL,
    tsjf   INTEGER NOT NULL DEFAULT -1
);
CREATE INDEX sptb_lb ON sptb (lb);

CREATE TABLE jttb (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    spid       TEXT NOT NULL COLLATE NOCASE,
    jt         INTEGER NOT NULL DEFAULT 0,
    jtnum      REAL NOT NULL,
    num        REAL NOT NULL,
    theadmin   TEXT NOT NULL COLLATE NOCASE,
    ps         TEXT,
    createtime TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);
CREATE INDEX jttb_time ON jttb (createtime);

CREATE TABLE mber (
    id         TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    tp         INTEGER NOT NULL,
    name       TEXT,
    scr        INTEGER NOT NULL DEFAULT 0,
    bal        REAL,
    cishu      INTEGER,
    fangshi    TEXT,
    state      INTEGER NOT NULL DEFAULT 0,
    chguoqi    INTEGER NOT NULL DEFAULT 0,
    guoqi      TEXT,
    autoup     INTEGER NOT NULL DEFAULT 0,
    yushu      REAL,
    allcon     REAL,
    lastcon    TEXT,
    createtime TEXT NOT NULL,
    theadmin   TEXT COLLATE NOCASE,
    jieshaoren TEXT COLLATE NOCASE,
    pwd        TEXT,
    photo      TEXT,
    sex        INTEGER,
    bday       TEXT,
    tel        TEXT,
    addr       TEXT,
    email      TEXT,
    dwzy       TEXT,
    zjlx       TEXT,
    zjhm       TEXT,
    ps         TEXT
);
CREATE INDEX mber_scr ON mber (scr);
CREATE INDEX mber_tp_bal ON mber (tp, bal);
CREATE INDEX mber_allcon ON mber (allcon);
CREATE INDEX mber_fangshi ON mber (fangshi);
CREATE INDEX mber_createtime ON mber (createtime, theadmin, tp);

CREATE TABLE rectb (
    recid      INTEGER PRIMARY KEY AUTOINCREMENT,
    userid     TEXT NOT NULL COLLATE NOCASE,
    qian       REAL NOT NULL,
    hou        REAL NOT NULL,
    createtime TEXT NOT NULL,
    theadmin   TEXT NOT NULL COLLATE NOCASE
);
CREATE INDEX rectb_time ON rectb (createtime, theadmin, qian);

CREATE TABLE jckcztb (
    czid       INTEGER PRIMARY KEY AUTOINCREMENT,
    userid     TEXT NOT NULL COLLATE NOCASE,
    yuan       REAL NOT NULL,
    cishu      INTEGER NOT NULL,
    createtime TEXT NOT NULL,
    theadmin   TEXT NOT NULL COLLATE NOCASE
);
CREATE INDEX jckcztb_time ON jckcztb (createtime, theadmin, yuan);

-- czkzf: the part of the amount paid from the stored-value balance, given back exactly when the
-- record is deleted. Every record holds it: 0 when the balance paid nothing (a stored-value sale
-- paid in cash, a record of another card kind).
CREATE TABLE con (
    conid      INTEGER PRIMARY KEY AUTOINCREMENT,
    userid     TEXT NOT NULL COLLATE NOCASE,
    contp      INTEGER NOT NULL,
    xiaofei    REAL NOT NULL,
    conscr     INTEGER NOT NULL,
    ps         TEXT,
    createtime TEXT NOT NULL,
    theadmin   TEXT NOT NULL COLLATE NOCASE,
    conamt     REAL,
    discamt    REAL,
    czkzf      REAL NOT NULL DEFAULT 0
);
CREATE INDEX con_userid_time ON con (userid, createtime, xiaofei);
CREATE INDEX con_time ON con (createtime, contp);

CREATE TABLE xiangxi (
    conid      INTEGER NOT NULL,
    spid       TEXT NOT NULL COLLATE NOCASE,
    danjia     REAL NOT NULL,
    shuliang   REAL NOT NULL,
    heji       REAL NOT NULL,
    jhj        REAL NOT NULL,
    theadmin   TEXT NOT NULL COLLATE NOCASE,
    createtime TEXT NOT NULL
);
CREATE INDEX xiangxi_conid ON xiangxi (conid);
CREATE INDEX xiangxi_time ON xiangxi (createtime, theadmin, danjia, shuliang, jhj);

CREATE TABLE extb (
    exid     INTEGER PRIMARY KEY AUTOINCREMENT,
    exuserid TEXT NOT NULL COLLATE NOCASE,
    exgd     TEXT NOT NULL,
    shuliang INTEGER NOT NULL,
    exscr    INTEGER NOT NULL,
    extime   TEXT NOT NULL,
    theadmin TEXT NOT NULL COLLATE NOCASE
);
CREATE INDEX extb_time ON extb (extime);

CREATE TABLE txtb (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    mberid     TEXT NOT NULL COLLATE NOCASE,
    con        TEXT NOT NULL,
    fangshi    INTEGER NOT NULL,
    shijian    TEXT NOT NULL,
    zhuangtai  INTEGER NOT NULL DEFAULT 0,
    jieguo     TEXT NOT NULL DEFAULT '',
    theadmin   TEXT NOT NULL COLLATE NOCASE
);
CREATE INDEX txtb_due ON txtb (fangshi, shijian);
CREATE INDEX txtb_mberid ON txtb (mberid);

-- Built-in rows.
INSERT INTO admintb (adminname, adminpwd, adminper) VALUES ('admin', '*nopwd*', '1111111111');

INSERT INTO mber (id, tp, name, scr, bal, cishu, fangshi, state, chguoqi, guoqi, autoup, yushu,
                  allcon, lastcon, createtime, theadmin, jieshaoren, pwd, photo, sex, bday, tel,
                  addr, email, dwzy, zjlx, zjhm, ps)
VALUES ('0000', 0, '无卡用户', 0, 0, 0, NULL, 1, 0, NULL, 0, 0,
        NULL, NULL, datetime('now', 'localtime'), 'admin', '', '', '', 0, NULL, '',
        '', '', '', '', '', '');

INSERT INTO mberlv (lvname, lvup, lvdown, zkl) VALUES ('无卡用户', 0, 0, 100);

INSERT INTO sysinfo (infokey, keyvalue) VALUES ('shopname', 'noname');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('scrmode', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('recmode', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('jckmode', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('autobakdb', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('baktime', '2');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('bakpath', 'defpath');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('howm', '5');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('mberjf', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('mberjfv', '0');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('tuijian', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('tuijianv', '10');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('startjf', '0');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('xiugai', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('lxs', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('zlck', 'no');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('mustbep', 'no');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('czkjf', '0');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('qujianfx', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('jckpwd', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('jckjf', '0');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('ui', '19');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('aero', 'no');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('tx', 'yes');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('deftp', '0');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('czkfs', '');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('jckfs', '');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('conprint', 'no');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('czkprint', 'no');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('jckprint', 'no');
INSERT INTO sysinfo (infokey, keyvalue) VALUES ('ppath', 'defpath');
